#pragma once

// Responses of URL loads: any response (URLResponse) and HTTP responses (HTTPURLResponse).
//
// Guarantees:
// - Immutable shared objects: made once by the session (or a test) and read from any thread.
// - Header names are matched without regard to case. Repeated header fields are joined with
//   ", " as the platform does; the individual fields stay available in headerLines().
// - description() shows no user-info, query or fragment of the URL and no header values.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/URL.h"
#include "Network/URLRequest.h"

namespace platform::network {

class URLResponse {
 public:
  URLResponse(std::optional<foundation::URL> url, std::optional<std::string> mimeType,
              std::int64_t expectedContentLength, std::optional<std::string> textEncodingName);
  virtual ~URLResponse() = default;

  [[nodiscard]] const std::optional<foundation::URL>& url() const { return url_; }
  [[nodiscard]] const std::optional<std::string>& mimeType() const { return mimeType_; }
  // -1 when unknown.
  [[nodiscard]] std::int64_t expectedContentLength() const { return expectedContentLength_; }
  [[nodiscard]] const std::optional<std::string>& textEncodingName() const { return textEncodingName_; }

  // "<URLResponse> { URL: https://host/path }".
  [[nodiscard]] virtual std::string description() const;
  // Equal kind and equal values.
  [[nodiscard]] virtual bool isEqual(const URLResponse& other) const;

 private:
  std::optional<foundation::URL> url_;
  std::optional<std::string> mimeType_;
  std::int64_t expectedContentLength_;
  std::optional<std::string> textEncodingName_;
};

class HTTPURLResponse final : public URLResponse {
 public:
  // A response as received: header lines in arrival order (repeated names kept apart).
  HTTPURLResponse(foundation::URL url, int statusCode, std::string httpVersion,
                  std::vector<std::pair<std::string, std::string>> headerLines);
  // initWithURL:statusCode:HTTPVersion:headerFields: (fields given once each).
  [[nodiscard]] static std::shared_ptr<HTTPURLResponse> make(foundation::URL url, int statusCode,
                                                             std::string httpVersion = "HTTP/1.1",
                                                             const std::map<std::string, std::string>& headerFields = {});

  [[nodiscard]] int statusCode() const { return statusCode_; }
  [[nodiscard]] const std::string& httpVersion() const { return httpVersion_; }
  // All header fields, repeated names joined with ", " (allHeaderFields).
  [[nodiscard]] const HTTPHeaderFields& allHeaderFields() const { return fields_; }
  [[nodiscard]] std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const {
    return fields_.value(name);
  }
  // The header lines as they arrived.
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& headerLines() const { return lines_; }

  // "<HTTPURLResponse> { URL: https://host/path } { Status Code: 200 }".
  [[nodiscard]] std::string description() const override;
  [[nodiscard]] bool isEqual(const URLResponse& other) const override;

  // The platform's text of a status code ("not found" for 404).
  [[nodiscard]] static std::string localizedStringForStatusCode(int statusCode);

 private:
  HTTPURLResponse(foundation::URL url, int statusCode, std::string httpVersion,
                  std::vector<std::pair<std::string, std::string>> headerLines, std::nullptr_t);
  HTTPURLResponse(foundation::URL url, int statusCode, std::string httpVersion, HTTPHeaderFields fields,
                  std::vector<std::pair<std::string, std::string>> headerLines);

  int statusCode_;
  std::string httpVersion_;
  std::vector<std::pair<std::string, std::string>> lines_;
  HTTPHeaderFields fields_;
};

}  // namespace platform::network
