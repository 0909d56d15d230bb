#include "LXOAuth2/Core/OAuth2URLRequestSigner.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::oauth2 {

using platform::network::URLRequest;

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

OAuth2URLRequestSignerImpl::OAuth2URLRequestSignerImpl(std::shared_ptr<OAuth2HeadersProvider> headersProvider,
                                                       OAuth2URLRequestSignerOptions options)
    : headersProvider_(std::move(headersProvider)), logger_(foundation::Logger::Name::oauth2()), options_(options) {}

bool OAuth2URLRequestSignerImpl::isLoopbackHost(std::string_view host) {
  if (equalsIgnoringCase(host, "localhost")) return true;
  if (host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8 in dotted-decimal form: four numbers of at most three digits below 256.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  std::size_t position = 0;
  while (position <= host.size()) {
    const std::size_t end = std::min(host.find('.', position), host.size());
    const std::string_view part = host.substr(position, end - position);
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    if (std::stoi(std::string(part)) > 255) return false;
    ++parts;
    position = end + 1;
  }
  return parts == 4;
}

URLRequest OAuth2URLRequestSignerImpl::sign(const URLRequest& request, std::string_view accessToken) {
  const auto scheme = request.url().scheme();
  const bool isHTTP = scheme == "http" || scheme == "https";
  const bool isWebSocket = scheme == "ws" || scheme == "wss";
  if (!isHTTP && !isWebSocket) {
    logger_.error([&] {
      return foundation::Logger::Message("Received request with scheme for which authorization is not implemented: ",
                                         scheme.value_or("nil"));
    });
    return request;
  }
  if (scheme == "http" || scheme == "ws") {
    const auto host = request.url().host();
    if (!options_.allowsPlainTextLoopback || !host || !isLoopbackHost(*host)) {
      // An access token never goes over an unencrypted connection to another machine.
      logger_.error([&] {
        return foundation::Logger::Message("Refused to sign a request over an unencrypted connection, scheme: ", *scheme);
      });
      return request;
    }
  }

  URLRequest signedRequest = request;
  if (isHTTP) {
    network::attachHTTPHeaders(signedRequest, headersProvider_->getCommonHTTPHeaders());
    signedRequest.setValueForHTTPHeaderField(network::HTTPHeaderKnownValues::bearer(accessToken),
                                             network::HTTPHeaderName::authorization().rawValue);
    return signedRequest;
  }

  platform::foundation::URL url = signedRequest.url();
  auto parameters = foundation::tryQueryParameters(url);
  if (parameters.isSuccess()) {
    auto items = std::move(parameters).get();
    items.addValue(std::string(accessToken), foundation::URLQueryParameters::KnownParameters::accessToken);
    if (foundation::trySetQueryParameters(url, items).isSuccess()) signedRequest.setURL(std::move(url));
  }
  network::attachHTTPHeaders(signedRequest, headersProvider_->getCommonWSSHeaders());
  return signedRequest;
}

}  // namespace lx::oauth2
