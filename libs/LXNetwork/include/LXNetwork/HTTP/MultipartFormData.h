#pragma once

// The body of a "multipart/form-data" request (RFC 7578): parts separated by a boundary of
// the form's own.
//
// Guarantees:
// - Every form gets a new boundary, "boundary-" and 22 characters drawn from the nonce
//   character set with the secure random source; copies keep it.
// - body() is computed anew on each read and is the same for the same parts.
// - Text from outside cannot rewrite a part's header: in names and file names a double quote
//   and a backslash are escaped with a backslash, and CR, LF and NUL are dropped; CR, LF and
//   NUL are dropped from content types (RFC 7578, section 4.2).
//
// Example: the field note ("hi") and the file a.txt of type text/plain ("xyz"); every line
// ends in CR LF:
//
//   --B
//   Content-Disposition: form-data; name="note"
//
//   hi
//   --B
//   Content-Disposition: form-data; name="file"; filename="a.txt"
//   Content-Type: text/plain
//   Content-Length: 3
//
//   xyz
//   --B--

#include <string>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "LXNetwork/HTTP/HTTPMethod.h"
#include "Network/URLRequest.h"

namespace lx::network {

class MultipartFormData {
 public:
  struct FormData {
    std::string name;
    // Empty for a plain field.
    std::string filename;
    // Written only for file parts.
    std::string contentType;
    platform::foundation::Data content;

    FormData(std::string name, std::string filename, std::string contentType, platform::foundation::Data content)
        : name(std::move(name)), filename(std::move(filename)), contentType(std::move(contentType)), content(std::move(content)) {}
    friend bool operator==(const FormData&, const FormData&) = default;
  };

  explicit MultipartFormData(std::vector<FormData> formData);

  std::vector<FormData> formData;

  [[nodiscard]] const std::string& boundary() const { return boundary_; }
  // The encoded body; empty for a form without parts.
  [[nodiscard]] platform::foundation::Data body() const;

 private:
  std::string boundary_;
};

// A request for `url` with cache policy 0, a time-out of 60 seconds, the method's text, the
// form's multipart content type and the form's body.
[[nodiscard]] platform::network::URLRequest makeURLRequest(HTTPMethod method, const platform::foundation::URL& url,
                                                           const MultipartFormData& multipartFormData);

}  // namespace lx::network
