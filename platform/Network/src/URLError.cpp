#include "Network/URLError.h"

#include <cstring>

#include "Network/URLRequest.h"

namespace platform::network {

std::string_view localizedDescriptionOfURLErrorCode(std::int64_t code) {
  switch (code) {
    case URLErrorCode::cancelled: return "cancelled";
    case URLErrorCode::badURL: return "unsupported URL";
    case URLErrorCode::timedOut: return "The request timed out.";
    case URLErrorCode::unsupportedURL: return "unsupported URL";
    case URLErrorCode::cannotFindHost: return "A server with the specified hostname could not be found.";
    case URLErrorCode::cannotConnectToHost: return "Could not connect to the server.";
    case URLErrorCode::networkConnectionLost: return "The network connection was lost.";
    case URLErrorCode::httpTooManyRedirects: return "too many HTTP redirects";
    case URLErrorCode::notConnectedToInternet: return "The Internet connection appears to be offline.";
    case URLErrorCode::badServerResponse: return "The server returned a bad response.";
    case URLErrorCode::cannotDecodeRawData: return "cannot decode raw data";
    case URLErrorCode::cannotParseResponse: return "cannot parse response";
    case URLErrorCode::fileDoesNotExist: return "The requested URL was not found on this server.";
    case URLErrorCode::noPermissionsToReadFile: return "The file could not be read because you don’t have permission to view it.";
    case URLErrorCode::dataLengthExceedsMaximum: return "resource exceeds maximum size";
    case URLErrorCode::secureConnectionFailed: return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case URLErrorCode::serverCertificateUntrusted: return "The certificate for this server is invalid.";
    default: return "unknown error";
  }
}

URLError URLError::url(std::int64_t code, std::string_view failingURL) {
  URLError error{std::string(urlDomain), code, {}};
  error.userInfo.emplace(localizedDescriptionKey, localizedDescriptionOfURLErrorCode(code));
  if (!failingURL.empty()) error.userInfo.emplace(failingURLStringKey, redactedURLString(failingURL));
  return error;
}

URLError URLError::posix(int errorNumber) {
  URLError error{std::string(posixDomain), errorNumber, {}};
  error.userInfo.emplace(localizedDescriptionKey, std::strerror(errorNumber));
  return error;
}

std::string URLError::localizedDescription() const {
  if (auto found = userInfo.find(std::string(localizedDescriptionKey)); found != userInfo.end()) return found->second;
  return "The operation couldn’t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

}  // namespace platform::network
