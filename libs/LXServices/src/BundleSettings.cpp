#include "LXServices/BundleSettings.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/OperatingSystemVersion.h"

namespace lx::services {

namespace {

using platform::foundation::Bundle;
using platform::foundation::PropertyListValue;
using Dictionary = PropertyListValue::Dictionary;

const PropertyListValue* find(const Dictionary& dictionary, const std::string& key) {
  const auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : &it->second;
}

// The text under `key`; none when missing or of another kind.
std::optional<std::string> text(const Dictionary& dictionary, const std::string& key) {
  const PropertyListValue* value = find(dictionary, key);
  if (value == nullptr || value->asString() == nullptr) return std::nullopt;
  return *value->asString();
}

// The list of texts under `key`; none when missing, not a list, or holding a non-text.
std::optional<std::vector<std::string>> texts(const Dictionary& dictionary, const std::string& key) {
  const PropertyListValue* value = find(dictionary, key);
  if (value == nullptr || value->asArray() == nullptr) return std::nullopt;
  std::vector<std::string> result;
  result.reserve(value->asArray()->size());
  for (const PropertyListValue& element : *value->asArray()) {
    if (element.asString() == nullptr) return std::nullopt;
    result.push_back(*element.asString());
  }
  return result;
}

foundation::Result<std::string> requiredText(const Dictionary& dictionary, const std::string& key,
                                             const char* message) {
  auto value = text(dictionary, key);
  if (!value) return BundleSettingsError::empty(message);
  return std::move(*value);
}

foundation::Result<std::vector<std::string>> requiredTexts(const Dictionary& dictionary, const std::string& key,
                                                           const char* message) {
  auto value = texts(dictionary, key);
  if (!value) return BundleSettingsError::empty(message);
  return std::move(*value);
}

// A dictionary whose every value is text.
bool holdsOnlyTexts(const Dictionary& dictionary) {
  for (const auto& entry : dictionary) {
    if (entry.second.asString() == nullptr) return false;
  }
  return true;
}

class RunningOperatingSystemVersionProvider final : public OperatingSystemVersionProvider {
 public:
  [[nodiscard]] platform::foundation::OperatingSystemVersion operatingSystemVersion() const override {
    return platform::foundation::ProcessInfo::processInfo().operatingSystemVersion();
  }
};

}  // namespace

const OperatingSystemVersionProvider& OperatingSystemVersionProvider::running() {
  static const RunningOperatingSystemVersionProvider provider;
  return provider;
}

foundation::Result<AdjustSettings> AdjustSettings::make(const Dictionary& adjustInfo) {
  auto token = text(adjustInfo, "AppToken");
  if (!token) return BundleSettingsError::unexpectedNilError();
  return AdjustSettings(std::move(*token));
}

foundation::Result<InfoPlistSupportedDocumentType> InfoPlistSupportedDocumentType::make(const Dictionary& info) {
  InfoPlistSupportedDocumentType type;
  type.documentExtensions =
      LX_TRY(requiredTexts(info, "CFBundleTypeExtensions", "Missing CFBundleTypeExtensions"));
  type.iconFileName = text(info, "CFBundleTypeIconFile");
  type.iconFiles = texts(info, "CFBundleTypeIconFiles");
  type.bundleTypeName = LX_TRY(requiredText(info, "CFBundleTypeName", "Missing CFBundleTypeName"));
  type.bundleTypeRole = LX_TRY(requiredText(info, "CFBundleTypeRole", "Missing CFBundleTypeRole"));
  type.handlerRank = LX_TRY(requiredText(info, "LSHandlerRank", "Missing LSHandlerRank"));
  type.itemContentTypes = LX_TRY(requiredTexts(info, "LSItemContentTypes", "Missing LSItemContentTypes"));
  return type;
}

foundation::Result<std::vector<InfoPlistSupportedDocumentType>> InfoPlistSupportedDocumentType::parseDocumentTypes(
    const PropertyListValue& from) {
  const PropertyListValue::Array* list = from.asArray();
  if (list == nullptr) return std::vector<InfoPlistSupportedDocumentType>();
  for (const PropertyListValue& element : *list) {
    if (element.asDictionary() == nullptr) return std::vector<InfoPlistSupportedDocumentType>();
  }
  std::vector<InfoPlistSupportedDocumentType> types;
  types.reserve(list->size());
  for (const PropertyListValue& element : *list) {
    types.push_back(LX_TRY(make(*element.asDictionary())));
  }
  return types;
}

namespace {

foundation::CodingContext contextFor(const char* key, std::string description) {
  return foundation::CodingContext{{key}, std::move(description)};
}

std::vector<std::string> requiredJSONTexts(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end()) throw foundation::Error(foundation::DecodingError::keyNotFound(key, contextFor(key, "")));
  if (it->is_null()) {
    throw foundation::Error(foundation::DecodingError::valueNotFound("Array<String>", contextFor(key, "null")));
  }
  if (!it->is_array()) {
    throw foundation::Error(foundation::DecodingError::typeMismatch("Array<String>", contextFor(key, "not a list")));
  }
  std::vector<std::string> result;
  for (const auto& element : *it) {
    if (!element.is_string()) {
      throw foundation::Error(foundation::DecodingError::typeMismatch("String", contextFor(key, "not a text")));
    }
    result.push_back(element.get<std::string>());
  }
  return result;
}

std::string requiredJSONText(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end()) throw foundation::Error(foundation::DecodingError::keyNotFound(key, contextFor(key, "")));
  if (it->is_null()) throw foundation::Error(foundation::DecodingError::valueNotFound("String", contextFor(key, "null")));
  if (!it->is_string()) {
    throw foundation::Error(foundation::DecodingError::typeMismatch("String", contextFor(key, "not a text")));
  }
  return it->get<std::string>();
}

}  // namespace

void to_json(nlohmann::json& json, const InfoPlistSupportedDocumentType& type) {
  json = nlohmann::json::object();
  json["documentExtensions"] = type.documentExtensions;
  if (type.iconFileName) json["iconFileName"] = *type.iconFileName;
  if (type.iconFiles) json["iconFiles"] = *type.iconFiles;
  json["bundleTypeName"] = type.bundleTypeName;
  json["bundleTypeRole"] = type.bundleTypeRole;
  json["handlerRank"] = type.handlerRank;
  json["itemContentTypes"] = type.itemContentTypes;
}

void from_json(const nlohmann::json& json, InfoPlistSupportedDocumentType& type) {
  if (!json.is_object()) {
    throw foundation::Error(foundation::DecodingError::typeMismatch(
        "Dictionary", foundation::CodingContext{{}, "InfoPlistSupportedDocumentType is not an object"}));
  }
  InfoPlistSupportedDocumentType result;
  result.documentExtensions = requiredJSONTexts(json, "documentExtensions");
  if (auto it = json.find("iconFileName"); it != json.end() && !it->is_null()) {
    result.iconFileName = requiredJSONText(json, "iconFileName");
  }
  if (auto it = json.find("iconFiles"); it != json.end() && !it->is_null()) {
    result.iconFiles = requiredJSONTexts(json, "iconFiles");
  }
  result.bundleTypeName = requiredJSONText(json, "bundleTypeName");
  result.bundleTypeRole = requiredJSONText(json, "bundleTypeRole");
  result.handlerRank = requiredJSONText(json, "handlerRank");
  result.itemContentTypes = requiredJSONTexts(json, "itemContentTypes");
  type = std::move(result);
}

bool BundleSettings::isAppstoreVariation() const { return currentBundleID() == "com.lexivolta.keyboard"; }

std::string BundleSettings::preferredUserAgent(const OperatingSystemVersionProvider& system) const {
  const auto& name = currentBundleName();
  const auto& shortVersion = currentBundleShortVersion();
  const std::string version = foundation::versionString(system.operatingSystemVersion());
  std::string agent;
  agent.reserve(name.size() + shortVersion.size() + version.size() + 20);
  agent.append(name).append("/").append(shortVersion).append(" (Mac; macOS ").append(version).append(")");
  return agent;
}

BundleDefaultSettings::BundleDefaultSettings(std::string currentBundleID, std::string currentBundleName,
                                             std::string currentBundleVersion, std::string currentBundleShortVersion,
                                             std::string containerAppBundleID, std::string keyboardExtensionBundleID,
                                             std::string appGroup, std::string keychainAccessGroup,
                                             std::optional<std::string> mobileSpellVersion,
                                             std::string lexivoltaURLScheme, AdjustSettings adjustSettings,
                                             std::vector<InfoPlistSupportedDocumentType> supportedDocumentTypes)
    : currentBundleID_(std::move(currentBundleID)),
      currentBundleName_(std::move(currentBundleName)),
      currentBundleVersion_(std::move(currentBundleVersion)),
      currentBundleShortVersion_(std::move(currentBundleShortVersion)),
      containerAppBundleID_(std::move(containerAppBundleID)),
      keyboardExtensionBundleID_(std::move(keyboardExtensionBundleID)),
      appGroup_(std::move(appGroup)),
      keychainAccessGroup_(std::move(keychainAccessGroup)),
      lexivoltaURLScheme_(std::move(lexivoltaURLScheme)),
      mobileSpellVersion_(std::move(mobileSpellVersion)),
      adjustSettings_(std::move(adjustSettings)),
      supportedDocumentTypes_(std::move(supportedDocumentTypes)) {}

foundation::Result<BundleDefaultSettings> BundleDefaultSettings::make(const Bundle& bundle) {
  const auto& infoDictionary = bundle.infoDictionary();
  if (!infoDictionary) return BundleSettingsError::empty("Missing infoDictionary");
  const Dictionary& info = *infoDictionary;

  const PropertyListValue* lexivoltaValue = find(info, "Lexivolta");
  if (lexivoltaValue == nullptr || lexivoltaValue->asDictionary() == nullptr) {
    return BundleSettingsError::empty("Missing lexivoltaSettings");
  }
  const Dictionary& lexivolta = *lexivoltaValue->asDictionary();

  const PropertyListValue* adjustValue = find(info, "Adjust");
  if (adjustValue == nullptr || adjustValue->asDictionary() == nullptr || !holdsOnlyTexts(*adjustValue->asDictionary())) {
    return BundleSettingsError::empty("Missing adjustInfo");
  }

  std::string bundleID = LX_TRY(requiredText(info, "CFBundleIdentifier", "Missing currentBundleID"));
  std::string bundleName = LX_TRY(requiredText(info, "CFBundleName", "Missing currentBundleName"));
  std::string bundleVersion = LX_TRY(requiredText(info, "CFBundleVersion", "Missing currentBundleVersion"));
  std::string shortVersion =
      LX_TRY(requiredText(info, "CFBundleShortVersionString", "Missing currentBundleShortVersion"));

  std::string appGroup = LX_TRY(requiredText(lexivolta, "lx-app-group", "Missing appGroup"));
  std::string keychainAccessGroup =
      LX_TRY(requiredText(lexivolta, "lx-keychain-access-group", "Missing keychainAccessGroup"));
  std::string containerAppBundleID =
      LX_TRY(requiredText(lexivolta, "lx-host-bundle-id", "Missing containerAppBundleID"));
  std::string keyboardExtensionBundleID =
      LX_TRY(requiredText(lexivolta, "lx-kb-extension-bundle-id", "Missing keyboardExtensionBundleID"));
  std::string urlScheme = LX_TRY(requiredText(lexivolta, "lx-lexivolta-url-scheme", "Missing lexivoltaURLScheme"));
  std::optional<std::string> mobileSpellVersion = text(lexivolta, "lx-mobile-spell-version");

  AdjustSettings adjustSettings = LX_TRY(AdjustSettings::make(*adjustValue->asDictionary()));

  std::vector<InfoPlistSupportedDocumentType> documentTypes;
  if (const PropertyListValue* types = find(info, "CFBundleDocumentTypes")) {
    documentTypes = LX_TRY(InfoPlistSupportedDocumentType::parseDocumentTypes(*types));
  }

  return BundleDefaultSettings(std::move(bundleID), std::move(bundleName), std::move(bundleVersion),
                               std::move(shortVersion), std::move(containerAppBundleID),
                               std::move(keyboardExtensionBundleID), std::move(appGroup),
                               std::move(keychainAccessGroup), std::move(mobileSpellVersion), std::move(urlScheme),
                               std::move(adjustSettings), std::move(documentTypes));
}

bool operator==(const BundleDefaultSettings& a, const BundleDefaultSettings& b) {
  return a.currentBundleID_ == b.currentBundleID_ && a.currentBundleName_ == b.currentBundleName_ &&
         a.currentBundleVersion_ == b.currentBundleVersion_ &&
         a.currentBundleShortVersion_ == b.currentBundleShortVersion_ &&
         a.containerAppBundleID_ == b.containerAppBundleID_ &&
         a.keyboardExtensionBundleID_ == b.keyboardExtensionBundleID_ && a.appGroup_ == b.appGroup_ &&
         a.keychainAccessGroup_ == b.keychainAccessGroup_ && a.lexivoltaURLScheme_ == b.lexivoltaURLScheme_ &&
         a.mobileSpellVersion_ == b.mobileSpellVersion_ && a.adjustSettings_ == b.adjustSettings_ &&
         a.supportedDocumentTypes_ == b.supportedDocumentTypes_;
}

}  // namespace lx::services
