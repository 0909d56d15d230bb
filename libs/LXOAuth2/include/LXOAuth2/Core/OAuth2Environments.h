#pragma once

// The two read-only environments every OAuth2 client takes instead of reading the backend
// configuration itself: the identity of this client, and the account backend's base URLs.
// The application implements them over its backend environment; clients only read them and
// may do so from any thread, so implementations answer without blocking and the same way
// every time.
//
//   auto url = appendingPathComponent(urlEnvironment->authServiceURL(), "/tokens/v4/api/oauth2/token");
//   body["client_id"] = clientEnvironment->clientType();

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"

namespace lx::oauth2 {

class OAuth2ClientEnvironment {
 public:
  virtual ~OAuth2ClientEnvironment() = default;
  // The client's name.
  [[nodiscard]] virtual std::string clientName() const = 0;
  // The client identifier: the "X-Client-Type" header and "client_id" of token requests.
  [[nodiscard]] virtual std::string clientType() const = 0;
  // The "Origin" header, when there is one.
  [[nodiscard]] virtual std::optional<std::string> origin() const = 0;
  // The "X-Client-Version" header and the client version of the migration.
  [[nodiscard]] virtual std::string currentBundleVersion() const = 0;
  // The "X-Container-Id" header.
  [[nodiscard]] virtual std::string containerID() const = 0;
};

class OAuth2URLEnvironment {
 public:
  virtual ~OAuth2URLEnvironment() = default;
  // The base URL of the auth and token service; token clients append their paths to it.
  [[nodiscard]] virtual platform::foundation::URL authServiceURL() const = 0;
  // The browser sign-in page.
  [[nodiscard]] virtual platform::foundation::URL unifiedSigninURL() const = 0;
  // The browser sign-up page.
  [[nodiscard]] virtual platform::foundation::URL unifiedSignupURL() const = 0;
  // The page of the business-join flow.
  [[nodiscard]] virtual platform::foundation::URL businessJoinRedirectURL() const = 0;
  // Where a session transfer starts.
  [[nodiscard]] virtual platform::foundation::URL sessionTransferInitiateURL() const = 0;
};

// `url` with `component` appended to its path, with exactly one "/" between them whether or
// not the path ends or the component begins with one; query and fragment stay after the new
// path. "https://h/base" + "/tokens/x" gives "https://h/base/tokens/x"; "https://h" +
// "a/b" gives "https://h/a/b". The component is written as given: callers pass fixed paths.
// A result that is no URL (a component with a space, say) leaves the URL unchanged.
[[nodiscard]] platform::foundation::URL appendingPathComponent(const platform::foundation::URL& url,
                                                               std::string_view component);

}  // namespace lx::oauth2
