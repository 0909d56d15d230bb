#include "LXNetwork/HTTP/MultipartFormData.h"

#include "LXFoundation/FoundationExtensions/CharacterSet.h"
#include "LXFoundation/FoundationExtensions/RandomString.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::network {

using platform::foundation::Data;

namespace {

void append(Data& data, std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }

// A quoted-string's content: `"` and `\` escaped, line breaks and NUL dropped.
std::string quotedContent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\0') continue;
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string headerValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  }
  return out;
}

}  // namespace

MultipartFormData::MultipartFormData(std::vector<FormData> formData)
    : formData(std::move(formData)),
      boundary_("boundary-" + foundation::randomString(22, foundation::CharacterSet::nonceCharacterSet())) {}

Data MultipartFormData::body() const {
  Data body;
  if (formData.empty()) return body;
  for (const auto& part : formData) {
    append(body, "--" + boundary_ + "\r\n");
    if (!part.filename.empty()) {
      append(body, "Content-Disposition: form-data; name=\"" + quotedContent(part.name) + "\"; filename=\"" +
                       quotedContent(part.filename) + "\"\r\n");
      append(body, "Content-Type: " + headerValue(part.contentType) + "\r\n");
      append(body, "Content-Length: " + std::to_string(part.content.size()) + "\r\n\r\n");
    } else {
      append(body, "Content-Disposition: form-data; name=\"" + quotedContent(part.name) + "\"\r\n\r\n");
    }
    body.insert(body.end(), part.content.begin(), part.content.end());
    append(body, "\r\n");
  }
  append(body, "--" + boundary_ + "--\r\n");
  return body;
}

HTTPContentType HTTPContentType::multipartFormData(const MultipartFormData& form) {
  return HTTPContentType{"multipart/form-data; boundary=" + form.boundary()};
}

platform::network::URLRequest makeURLRequest(HTTPMethod method, const platform::foundation::URL& url,
                                             const MultipartFormData& multipartFormData) {
  return makeURLRequest(method, url, HTTPContentType::multipartFormData(multipartFormData), multipartFormData.body());
}

}  // namespace lx::network
