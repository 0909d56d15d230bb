#pragma once

// The one client of the API gateway's small services: the organisation's security settings,
// its snippets, whether authorship reports are available, the user's data-sharing consent
// and the user's marketing-messages credentials.
//
// Guarantees:
// - Immutable after construction; any thread may call it, calls may overlap. One request per
//   call, authorised by the network service; no cache, no retry, no logging.
// - Paths are appended to the base URL as path text, a "/" put between them only when
//   neither side has one there:
//     getSettings                  POST <base>/settings-registry/v1/settings/merged
//     saveSnippet                  POST <base>/snippets/v1/snippets/institution/<id>
//     getSnippets                  GET  <base>/snippets/v1/snippets/institution/<id>/with-settings
//     getAuthorshipRemoteSettings  GET  <base>/authorship/v1/user/<userID>/settings
//     getUserDataSharingSettings   GET  <base>/privacy/v1/api/data-sharing/user
//     getUserAuthenticationToken   GET  <base>/quarn/api/v1/iterable/mobile/access/token
//   The institution identifier is written in decimal ("-3" for a negative one). The user
//   identifier is written as exactly one path segment: "/", "?", ";", spaces and every other
//   byte outside the unreserved set are percent-encoded ("a/b" is sent as "a%2Fb"), and "",
//   "." and ".." fail the task with OptionalError<URL>::empty before any request. A caller's
//   identifier therefore never reaches another gateway path with the user's authorisation.
// - The POST requests carry Content-Type "application/json;charset=UTF-8" and a compact JSON
//   body (a body that cannot be encoded is left out); the GET requests carry neither.
// - Tasks never fail synchronously. Errors of the network layer (transport, a status outside
//   200 to 299, a missing body) and decoding errors pass unchanged. getSettings converts the
//   answer on the main operation queue; saveSnippet ignores the answer's body.
//
//   auto gateway = std::make_shared<GatewayService>(network, environment->gatewayServiceBaseURL());
//   std::shared_ptr<SnippetsService> snippets = gateway;
//   snippets->getSnippets(42)->success(OperationQueue::main(), [](const SnippetsList& list) { ... });

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXServices/Services/Authorship/AuthorshipRemoteSettings.h"
#include "LXServices/Services/Gateway/IterableAuthentication.h"
#include "LXServices/Services/Gateway/SnippetsService.h"
#include "LXServices/Services/Gateway/UserDataSharingSettings.h"
#include "LXServices/Services/SecuritySettings.h"
#include "Network/URLRequest.h"

namespace lx::network {
class NetworkService;
}

namespace lx::services {

class GatewayService final : public SecurityService,
                             public SnippetsService,
                             public AuthorshipRemoteSettingsService,
                             public UserDataSharingSettingsService,
                             public IterableAuthenticationService {
 public:
  // Stores the collaborators; no I/O.
  GatewayService(std::shared_ptr<network::NetworkService> networkService, platform::foundation::URL baseURL);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<SecuritySettings>> getSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> saveSnippet(
      const std::string& name, const std::string& content, std::int64_t institutionID,
      coremodel::Snippet::SnippetHierarchy hierarchy) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<coremodel::SnippetsList>> getSnippets(
      std::int64_t institutionID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<AuthorshipRemoteSettings>> getAuthorshipRemoteSettings(
      const std::string& userID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<UserDataSharingSettings>> getUserDataSharingSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<IterableAuthentication>> getUserAuthenticationToken() override;

 private:
  // The body of a snippet upload: {"name", "content", "hierarchy": "GLOBAL" | "PERSONAL"}.
  struct SnippetToSave {
    std::string name;
    std::string content;
    coremodel::Snippet::SnippetHierarchy hierarchy;
  };

  // Builds the requests; none when the URL cannot be formed.
  struct RequestFactory {
    platform::foundation::URL baseURL;

    [[nodiscard]] foundation::Result<platform::network::URLRequest> saveSnippet(const SnippetToSave& snippet,
                                                                                std::int64_t institutionID) const;
    [[nodiscard]] foundation::Result<platform::network::URLRequest> getSnippets(std::int64_t institutionID) const;
    [[nodiscard]] foundation::Result<platform::network::URLRequest> getAuthorshipRemoteSettings(
        const std::string& userID) const;
    [[nodiscard]] foundation::Result<platform::network::URLRequest> get(std::string_view path) const;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::services
