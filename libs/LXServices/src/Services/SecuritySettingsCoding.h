#pragma once

// The JSON form of the security-settings records, with coding paths, for the records that
// embed them (the merged-settings answer holds a DlpConfiguration).

#include <nlohmann/json.hpp>

#include "LXServices/Services/SecuritySettings.h"
#include "Services/JSONObjectReader.h"

namespace lx::services::detail {

struct SecuritySettingsCoding {
  using S = SecuritySettings;

  static S decodeSettings(const nlohmann::json& json, const CodingPath& path);
  static S::Reason decodeReason(const nlohmann::json& json, const CodingPath& path);
  static S::ClientSettings decodeClient(const nlohmann::json& json, const CodingPath& path);
  static S::DomainSettings decodeDomain(const nlohmann::json& json, const CodingPath& path);
  static S::ApplicationSettings decodeApplication(const nlohmann::json& json, const CodingPath& path);
  static S::AllowedDomainSettings decodeAllowedDomain(const nlohmann::json& json, const CodingPath& path);
  static S::AllowedApplicationSettings decodeAllowedApplication(const nlohmann::json& json, const CodingPath& path);
  static S::RegexPattern decodePattern(const nlohmann::json& json, const CodingPath& path);
  static S::DlpConfiguration decodeDlp(const nlohmann::json& json, const CodingPath& path);

  static nlohmann::json encode(const S& value);
  static nlohmann::json encode(const S::Reason& value);
  static nlohmann::json encode(const S::ClientSettings& value);
  static nlohmann::json encode(const S::DomainSettings& value);
  static nlohmann::json encode(const S::ApplicationSettings& value);
  static nlohmann::json encode(const S::AllowedDomainSettings& value);
  static nlohmann::json encode(const S::AllowedApplicationSettings& value);
  static nlohmann::json encode(const S::RegexPattern& value);
  static nlohmann::json encode(const S::DlpConfiguration& value);

  static S::AllowedDomainSettings makeAllowedDomain(std::string domain, bool subdomains, bool enabled) {
    return {std::move(domain), subdomains, enabled};
  }
  static S::AllowedApplicationSettings makeAllowedApplication(std::string application, bool enabled) {
    return {std::move(application), enabled};
  }
};

}  // namespace lx::services::detail
