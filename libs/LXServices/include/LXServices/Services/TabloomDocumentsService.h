#pragma once

// The recent-documents list of the document product: the user's own, not deleted documents,
// newest modification first, as preview records for a document picker.
//
// Guarantees:
// - One GET per call: <tabloomDocsInternalURL>/doclist/recent?pageToken=0&sortOrder=modified
//   &viewType=OWNED_NON_DELETED[&limit=<n>], sent with the user's authorisation. Only the
//   first page is asked for; nothing is retried, cached, sorted or filtered.
// - The answer is read strictly: a preview that lacks a required key, holds a value of
//   another kind or a date that does not match the pattern fails the whole answer with the
//   decoding error (its coding path names the preview and the key); no partial list.
//   Unknown keys are ignored; texts such as documentType are carried as received.
// - The task completes on the main operation queue; network errors pass unchanged.
//
//   auto service = std::make_shared<TabloomDocumentsServiceImpl>(network, environment->tabloomDocsInternalURL());
//   service->getDocuments(20)->success(OperationQueue::main(), [](const auto& previews) { show(previews); });

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/URL.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"

namespace lx::services {

// One document of the list; only ever decoded. Identified by `id`; equal when all fields are.
struct TabloomDocumentPreview {
  // The document identifier, written and read as a bare JSON string.
  struct ID {
    std::string rawValue;
    friend bool operator==(const ID&, const ID&) = default;
  };

  ID id;                                                             // "docId"
  std::string workspaceID;                                           // "workspaceId"
  std::string folderID;                                              // "folderId"
  std::string title;                                                 // "title"
  std::optional<std::string> icon;                                   // "icon"
  std::optional<platform::foundation::Date> lastActivityDate;        // "lastActivityTimestamp"
  std::string lastActivityType;                                      // "lastActivityTimestampType"
  std::int64_t lastActivityUserID = 0;                               // "lastActivityUserId"
  std::string lastActivityUserName;                                  // "lastActivityUserName"
  bool isOwner = false;                                              // "isOwner"
  bool isDeleted = false;                                            // "isDeleted"
  bool isPinnedInFolder = false;                                     // "isPinnedInFolder"
  bool isPinnedInWorkspace = false;                                  // "isPinnedInWorkspace"
  bool canShare = false;                                             // "canShare"
  bool canCopy = false;                                              // "canCopy"
  bool canEdit = false;                                              // "canEdit"
  bool isStarred = false;                                            // "isStarred"
  std::string documentType;                                          // "documentType"
  std::optional<std::string> sourceDocID;                            // "sourceDocId"
  std::string userAccessScope;                                       // "userAccessScope"
  std::optional<platform::foundation::Date> gracePeriodDeadlineDate;  // "gracePeriodDeadlineTimestamp"
  std::optional<platform::foundation::Date> creationDate;            // "creationTimestamp"

  // The shared formatter of the three dates: "yyyy-MM-dd'T'HH:mm:ss.SSSZ" (2024-03-05T14:07:09.123+0000),
  // ISO 8601 calendar, locale "en_US_POSIX", time zone UTC. Made once, on first use from any
  // thread; afterwards only read.
  [[nodiscard]] static const platform::foundation::DateFormatter& dateFormatter();

  friend bool operator==(const TabloomDocumentPreview&, const TabloomDocumentPreview&) = default;
};

// Strict reading of one preview (see the header's guarantees); failures are thrown as
// foundation::Error holding a DecodingError. Dates are read with dateFormatter().
void from_json(const nlohmann::json& json, TabloomDocumentPreview& preview);
void from_json(const nlohmann::json& json, TabloomDocumentPreview::ID& id);
void to_json(nlohmann::json& json, const TabloomDocumentPreview::ID& id);

class TabloomDocumentsService {
 public:
  virtual ~TabloomDocumentsService() = default;
  // The first page of recent documents, `limit` of them at most when given (sent as given,
  // a negative one too).
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<std::vector<TabloomDocumentPreview>>> getDocuments(
      std::optional<std::int64_t> limit) = 0;
};

class TabloomDocumentsServiceImpl final : public TabloomDocumentsService {
 public:
  // `tabloomDocsInternalURL`: the base of the document product's internal API (the backend
  // environment's tabloomDocsInternalURL).
  TabloomDocumentsServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                              const platform::foundation::URL& tabloomDocsInternalURL);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<std::vector<TabloomDocumentPreview>>> getDocuments(
      std::optional<std::int64_t> limit) override;

  // <tabloomDocsInternalURL>/doclist/recent.
  [[nodiscard]] const platform::foundation::URL& recentDocumentsURL() const { return requestFactory_.recentDocuments; }

 private:
  struct RequestFactory {
    platform::foundation::URL recentDocuments;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::services

template <>
struct std::hash<lx::services::TabloomDocumentPreview::ID> {
  std::size_t operator()(const lx::services::TabloomDocumentPreview::ID& id) const noexcept {
    return std::hash<std::string>()(id.rawValue);
  }
};
