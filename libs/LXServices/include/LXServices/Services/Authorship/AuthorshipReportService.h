#pragma once

// Uploads the authorship record of a document and answers with the address of the web page
// on which the backend shows the generated report.
//
// Guarantees of AuthorshipReportServiceImpl:
// - One POST per call to <gateway base URL>/authorship/v1/upload, Content-Type
//   "application/json;charset=UTF-8", the body of encodeUploadBody (a payload that cannot be
//   encoded goes without a body, and the server's answer decides); the network service adds
//   the account's authorisation. No retry, no cache, nothing remembered between calls.
// - The answer must be an object with the texts "reportId" and "documentId" (other keys are
//   ignored). The report's address is <authorship base URL>/report-generate/<reportId>, the
//   identifier written as one path segment: "/", "?", spaces and every other byte outside
//   the unreserved set are percent-encoded, and "", "." and ".." fail the task with
//   OptionalError<URL>::empty, so a server's identifier cannot point the page elsewhere.
// - The task completes on the main operation queue. Errors of the network layer (transport,
//   a status outside 200 to 299, a missing body) and decoding errors pass unchanged.
// - Nothing is logged: the payload holds the user's text.
//
//   service->generateReport(payload)->success(OperationQueue::main(), [](const URL& page) { open(page); });

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXServices/Services/Authorship/AuthorshipReportUploadPayload.h"
#include "Network/URLRequest.h"

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::network {
class NetworkService;
}

namespace lx::services {

class BackendEnvironment;

class AuthorshipReportService {
 public:
  virtual ~AuthorshipReportService() = default;
  // The address of the report page generated from `payload`.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<platform::foundation::URL>> generateReport(
      const AuthorshipReportUploadPayload& payload) = 0;
};

class AuthorshipReportServiceImpl final : public AuthorshipReportService {
 public:
  // Reads the environment's gateway and authorship base URLs once.
  AuthorshipReportServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                              const BackendEnvironment& backendEnvironment);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<platform::foundation::URL>> generateReport(
      const AuthorshipReportUploadPayload& payload) override;

 private:
  // The upload's answer; documentID is required but not used.
  struct UploadResponse {
    std::string reportID;    // "reportId"
    std::string documentID;  // "documentId"
  };
  // Strict: both keys must hold texts.
  friend void from_json(const nlohmann::json& json, UploadResponse& response);

  struct RequestFactory {
    platform::foundation::URL baseURL;
    [[nodiscard]] platform::network::URLRequest upload(const AuthorshipReportUploadPayload& payload) const;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
  platform::foundation::URL baseURL_;
};

}  // namespace lx::services
