#pragma once

// The read-only values of the application bundle (identifiers, name, versions, shared
// groups, URL scheme, attribution settings, document types) and the two values derived from
// them: the preferred user agent and whether the bundle is the mobile store keyboard.
//
// Guarantees:
// - Every type here is a value that does not change after it is built; read it from any
//   thread.
// - BundleDefaultSettings::make reads the bundle's information dictionary (Info.json of the
//   bundle folder) in a fixed order and stops at the first missing value. Every failure is
//   a BundleSettingsError: `empty` with the text "Missing <what>", or `unexpectedNilError`
//   (no text) for a missing or non-text "AppToken". A value present with another type than
//   the one read counts as missing; a number is never read as text. No partial settings.
// - preferredUserAgent() asks its system-version source on every call; the default source
//   reads the running system.
//
//   auto settings = BundleDefaultSettings::make(*Bundle::main());
//   if (!settings) return *settings.error();   // e.g. empty("Missing lexivoltaSettings")
//   settings.get().preferredUserAgent();        // "Writer/1.2 (Mac; macOS 6.1.0)"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/PropertyList.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::services {

// The failure of reading bundle settings (the optional-value error, over text).
using BundleSettingsError = foundation::OptionalError<std::string>;

// Where the running system's version comes from.
class OperatingSystemVersionProvider {
 public:
  virtual ~OperatingSystemVersionProvider() = default;
  [[nodiscard]] virtual platform::foundation::OperatingSystemVersion operatingSystemVersion() const = 0;

  // The running system's version (the process information, read on each call).
  [[nodiscard]] static const OperatingSystemVersionProvider& running();
};

// A version given by a setting (or by a test).
class FixedOperatingSystemVersionProvider final : public OperatingSystemVersionProvider {
 public:
  explicit FixedOperatingSystemVersionProvider(platform::foundation::OperatingSystemVersion version)
      : version_(version) {}
  [[nodiscard]] platform::foundation::OperatingSystemVersion operatingSystemVersion() const override {
    return version_;
  }

 private:
  platform::foundation::OperatingSystemVersion version_;
};

// The settings of the attribution SDK.
struct AdjustSettings {
  std::string appToken;

  explicit AdjustSettings(std::string appToken) : appToken(std::move(appToken)) {}
  // The text under "AppToken"; `unexpectedNilError` when it is missing or not text.
  [[nodiscard]] static foundation::Result<AdjustSettings> make(
      const platform::foundation::PropertyListValue::Dictionary& adjustInfo);

  friend bool operator==(const AdjustSettings&, const AdjustSettings&) = default;
};

// One entry of the bundle's "CFBundleDocumentTypes" list.
struct InfoPlistSupportedDocumentType {
  std::vector<std::string> documentExtensions;
  std::optional<std::string> iconFileName;
  std::optional<std::vector<std::string>> iconFiles;
  std::string bundleTypeName;
  std::string bundleTypeRole;
  std::string handlerRank;
  std::vector<std::string> itemContentTypes;

  // Reads one entry: required "CFBundleTypeExtensions", "CFBundleTypeName",
  // "CFBundleTypeRole", "LSHandlerRank", "LSItemContentTypes" (in this order, each failing
  // with "Missing <key>"); the icon keys are absent when missing or of another type.
  [[nodiscard]] static foundation::Result<InfoPlistSupportedDocumentType> make(
      const platform::foundation::PropertyListValue::Dictionary& info);

  // The entries of a list of dictionaries, in order; the first failing entry fails the
  // whole list. Any other value (a dictionary, a list holding a non-dictionary) gives an
  // empty list.
  [[nodiscard]] static foundation::Result<std::vector<InfoPlistSupportedDocumentType>> parseDocumentTypes(
      const platform::foundation::PropertyListValue& from);

  friend bool operator==(const InfoPlistSupportedDocumentType&, const InfoPlistSupportedDocumentType&) = default;
};

// JSON: {"documentExtensions", "iconFileName"?, "iconFiles"?, "bundleTypeName",
// "bundleTypeRole", "handlerRank", "itemContentTypes"}; the icons are written only when
// present. Reading throws a foundation::DecodingError (as foundation::Error) for a missing
// required key or a value of another kind; null under an icon key reads as absent.
void to_json(nlohmann::json& json, const InfoPlistSupportedDocumentType& type);
void from_json(const nlohmann::json& json, InfoPlistSupportedDocumentType& type);

class BundleSettings {
 public:
  virtual ~BundleSettings() = default;

  [[nodiscard]] virtual const std::string& currentBundleID() const = 0;
  [[nodiscard]] virtual const std::string& currentBundleName() const = 0;
  [[nodiscard]] virtual const std::string& currentBundleVersion() const = 0;
  [[nodiscard]] virtual const std::string& currentBundleShortVersion() const = 0;
  [[nodiscard]] virtual const std::string& appGroup() const = 0;
  [[nodiscard]] virtual const std::string& keychainAccessGroup() const = 0;
  [[nodiscard]] virtual const std::string& containerAppBundleID() const = 0;
  [[nodiscard]] virtual const std::string& keyboardExtensionBundleID() const = 0;
  [[nodiscard]] virtual const std::string& lexivoltaURLScheme() const = 0;
  [[nodiscard]] virtual const std::optional<std::string>& mobileSpellVersion() const = 0;
  [[nodiscard]] virtual const AdjustSettings& adjustSettings() const = 0;
  [[nodiscard]] virtual const std::vector<InfoPlistSupportedDocumentType>& supportedDocumentTypes() const = 0;

  // Whether the bundle identifier is exactly "com.lexivolta.keyboard".
  [[nodiscard]] bool isAppstoreVariation() const;
  // "<name>/<short version> (Mac; macOS <major>.<minor>.<patch>)", the system version read
  // from `system` on each call.
  [[nodiscard]] std::string preferredUserAgent(
      const OperatingSystemVersionProvider& system = OperatingSystemVersionProvider::running()) const;
};

class BundleDefaultSettings final : public BundleSettings {
 public:
  // Note the order: mobileSpellVersion comes before lexivoltaURLScheme here.
  BundleDefaultSettings(std::string currentBundleID, std::string currentBundleName, std::string currentBundleVersion,
                        std::string currentBundleShortVersion, std::string containerAppBundleID,
                        std::string keyboardExtensionBundleID, std::string appGroup, std::string keychainAccessGroup,
                        std::optional<std::string> mobileSpellVersion, std::string lexivoltaURLScheme,
                        AdjustSettings adjustSettings,
                        std::vector<InfoPlistSupportedDocumentType> supportedDocumentTypes);

  // Reads the bundle's information dictionary; see the guarantees above for the order.
  [[nodiscard]] static foundation::Result<BundleDefaultSettings> make(const platform::foundation::Bundle& bundle);

  [[nodiscard]] const std::string& currentBundleID() const override { return currentBundleID_; }
  [[nodiscard]] const std::string& currentBundleName() const override { return currentBundleName_; }
  [[nodiscard]] const std::string& currentBundleVersion() const override { return currentBundleVersion_; }
  [[nodiscard]] const std::string& currentBundleShortVersion() const override { return currentBundleShortVersion_; }
  [[nodiscard]] const std::string& appGroup() const override { return appGroup_; }
  [[nodiscard]] const std::string& keychainAccessGroup() const override { return keychainAccessGroup_; }
  [[nodiscard]] const std::string& containerAppBundleID() const override { return containerAppBundleID_; }
  [[nodiscard]] const std::string& keyboardExtensionBundleID() const override { return keyboardExtensionBundleID_; }
  [[nodiscard]] const std::string& lexivoltaURLScheme() const override { return lexivoltaURLScheme_; }
  [[nodiscard]] const std::optional<std::string>& mobileSpellVersion() const override { return mobileSpellVersion_; }
  [[nodiscard]] const AdjustSettings& adjustSettings() const override { return adjustSettings_; }
  [[nodiscard]] const std::vector<InfoPlistSupportedDocumentType>& supportedDocumentTypes() const override {
    return supportedDocumentTypes_;
  }

  friend bool operator==(const BundleDefaultSettings& a, const BundleDefaultSettings& b);

 private:
  std::string currentBundleID_;
  std::string currentBundleName_;
  std::string currentBundleVersion_;
  std::string currentBundleShortVersion_;
  std::string containerAppBundleID_;
  std::string keyboardExtensionBundleID_;
  std::string appGroup_;
  std::string keychainAccessGroup_;
  std::string lexivoltaURLScheme_;
  std::optional<std::string> mobileSpellVersion_;
  AdjustSettings adjustSettings_;
  std::vector<InfoPlistSupportedDocumentType> supportedDocumentTypes_;
};

}  // namespace lx::services
