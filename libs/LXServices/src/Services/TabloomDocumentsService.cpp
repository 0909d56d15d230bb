#include "LXServices/Services/TabloomDocumentsService.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/Calendar.h"
#include "Foundation/Locale.h"
#include "LXFoundation/FoundationExtensions/TimeZoneUTC.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "StrictJSONObject.h"

namespace lx::services {

using platform::foundation::DateFormatter;
using platform::foundation::URL;

namespace {

// The answer: {"items": [preview, ...]}.
struct TabloomDocumentsDTO {
  std::vector<TabloomDocumentPreview> items;
};

TabloomDocumentPreview decodePreview(const nlohmann::json& json, std::vector<std::string> codingPath) {
  const detail::StrictJSONObject object(json, std::move(codingPath));
  const auto& formatter = TabloomDocumentPreview::dateFormatter();
  const auto& docId = object.required("docId", "String");
  if (!docId.is_string()) detail::throwTypeMismatch("String", object.pathTo("docId"));

  TabloomDocumentPreview preview;
  preview.id = TabloomDocumentPreview::ID{docId.get<std::string>()};
  preview.workspaceID = object.requiredString("workspaceId");
  preview.folderID = object.requiredString("folderId");
  preview.title = object.requiredString("title");
  preview.icon = object.optionalString("icon");
  preview.lastActivityDate = object.optionalDate("lastActivityTimestamp", formatter);
  preview.lastActivityType = object.requiredString("lastActivityTimestampType");
  preview.lastActivityUserID = object.requiredInt64("lastActivityUserId");
  preview.lastActivityUserName = object.requiredString("lastActivityUserName");
  preview.isOwner = object.requiredBool("isOwner");
  preview.isDeleted = object.requiredBool("isDeleted");
  preview.isPinnedInFolder = object.requiredBool("isPinnedInFolder");
  preview.isPinnedInWorkspace = object.requiredBool("isPinnedInWorkspace");
  preview.canShare = object.requiredBool("canShare");
  preview.canCopy = object.requiredBool("canCopy");
  preview.canEdit = object.requiredBool("canEdit");
  preview.isStarred = object.requiredBool("isStarred");
  preview.documentType = object.requiredString("documentType");
  preview.sourceDocID = object.optionalString("sourceDocId");
  preview.userAccessScope = object.requiredString("userAccessScope");
  preview.gracePeriodDeadlineDate = object.optionalDate("gracePeriodDeadlineTimestamp", formatter);
  preview.creationDate = object.optionalDate("creationTimestamp", formatter);
  return preview;
}

void from_json(const nlohmann::json& json, TabloomDocumentsDTO& dto) {
  const detail::StrictJSONObject object(json);
  const auto& items = object.requiredArray("items");
  dto.items.clear();
  dto.items.reserve(items.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    dto.items.push_back(decodePreview(items[index], object.pathToElement("items", index)));
  }
}

}  // namespace

const DateFormatter& TabloomDocumentPreview::dateFormatter() {
  static const DateFormatter* const formatter = [] {
    auto* made = new DateFormatter();
    made->setCalendar(platform::foundation::Calendar(platform::foundation::Calendar::Identifier::iso8601));
    made->setLocale(platform::foundation::Locale("en_US_POSIX"));
    made->setTimeZone(foundation::utc());
    made->setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZ");
    return made;
  }();
  return *formatter;
}

void from_json(const nlohmann::json& json, TabloomDocumentPreview& preview) { preview = decodePreview(json, {}); }

void from_json(const nlohmann::json& json, TabloomDocumentPreview::ID& id) {
  if (!json.is_string()) detail::throwTypeMismatch("String", {});
  id.rawValue = json.get<std::string>();
}

void to_json(nlohmann::json& json, const TabloomDocumentPreview::ID& id) { json = id.rawValue; }

TabloomDocumentsServiceImpl::TabloomDocumentsServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                                         const URL& tabloomDocsInternalURL)
    : networkService_(std::move(networkService)),
      requestFactory_{oauth2::appendingPathComponent(tabloomDocsInternalURL, "doclist/recent")} {}

std::shared_ptr<foundation::LXTask<std::vector<TabloomDocumentPreview>>> TabloomDocumentsServiceImpl::getDocuments(
    std::optional<std::int64_t> limit) {
  URL url = requestFactory_.recentDocuments;
  foundation::modifyQueryParameters(url, [&](foundation::URLQueryParameters& parameters) {
    parameters.set("pageToken", "0");
    parameters.set("sortOrder", "modified");
    parameters.set("viewType", "OWNED_NON_DELETED");
    if (limit) parameters.set("limit", std::to_string(*limit));
  });
  const auto request =
      network::makeURLRequest(network::HTTPMethod::get, url, network::HTTPContentType::jsonWithUTF8(), std::nullopt);
  return networkService_->authorizeAndLoadJSON<TabloomDocumentsDTO>(request)->map(
      platform::foundation::OperationQueue::main(), [](const TabloomDocumentsDTO& dto) { return dto.items; });
}

}  // namespace lx::services
