#pragma once

// The gateway's merged security-settings exchange: the request that asks for every settings
// group, the answer, and (in SecuritySettings.h) the conversion SecuritySettings(response).
//
// Guarantees:
// - The request is POST <gateway base URL>/settings-registry/v1/settings/merged with
//   Content-Type "application/json;charset=UTF-8" and the body
//   {"settings":["clientControls","allowedDomains","blockedDomains","allowedApplications",
//   "blockedApplications","blockedClients"]}.
// - Decoding the answer is strict and fails as a whole, with a DecodingError naming the coding
//   path: `clientControls` and each of its members but `quickFixAvailable` are required and
//   Booleans must be JSON true or false; a group wrapper may be missing or null, but a
//   present one must hold its list; every entry member is required. Unknown keys are ignored.
// - Records compare member by member, texts as Unicode text (canonical equivalence).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXServices/Services/SecuritySettings.h"
#include "Network/URLRequest.h"

namespace lx::services {

struct GetSecuritySettingsRequest {
  // The settings groups; each case's raw value is its name.
  enum class Setting {
    clientControls,
    allowedDomains,
    blockedDomains,
    allowedApplications,
    blockedApplications,
    blockedClients,
  };

  // The six groups in the order above.
  [[nodiscard]] static const std::vector<Setting>& allCases();
  // "clientControls", ...
  [[nodiscard]] static std::string_view rawValue(Setting setting);
  // The case named by `rawValue`; none for any other text.
  [[nodiscard]] static std::optional<Setting> setting(std::string_view rawValue);

  std::vector<Setting> settings;

  // The request for every group, in the order of allCases().
  [[nodiscard]] static GetSecuritySettingsRequest all() { return {allCases()}; }

  // The merged-settings request on the gateway's base URL; the network service adds the
  // account's authorisation when it sends it.
  [[nodiscard]] platform::network::URLRequest urlRequest(const platform::foundation::URL& gatewayBaseURL) const;

  friend bool operator==(const GetSecuritySettingsRequest&, const GetSecuritySettingsRequest&) = default;
};

// {"settings": [raw values]}.
void to_json(nlohmann::json& json, const GetSecuritySettingsRequest& request);
// The raw value as a JSON string.
void to_json(nlohmann::json& json, GetSecuritySettingsRequest::Setting setting);

struct GetSecuritySettingsResponse {
  struct ApplicationSetting {
    std::string application;
    bool enabled = false;
    friend bool operator==(const ApplicationSetting& a, const ApplicationSetting& b);
  };

  struct DomainSetting {
    std::string domain;
    bool withSubdomains = false;
    bool enabled = false;
    friend bool operator==(const DomainSetting& a, const DomainSetting& b);
  };

  struct ClientSetting {
    std::string client;
    bool enabled = false;
    friend bool operator==(const ClientSetting& a, const ClientSetting& b);
  };

  struct ClientControlsSettings {
    bool clientControlsEnabled;
    bool dlpEnabled;
    std::optional<bool> quickFixAvailable;
    bool confidentialModeEnabled;
    bool docsDisabledLocked;
    bool allowedDomainsEnabled;
    bool allowedApplicationsEnabled;
    SecuritySettings::DlpConfiguration dlpConfiguration;
    friend bool operator==(const ClientControlsSettings&, const ClientControlsSettings&) = default;
  };

  struct AllowedApplicationsSettings {
    std::vector<ApplicationSetting> allowedApplications;
    friend bool operator==(const AllowedApplicationsSettings&, const AllowedApplicationsSettings&) = default;
  };
  struct AllowedDomainsSettings {
    std::vector<DomainSetting> allowedDomains;
    friend bool operator==(const AllowedDomainsSettings&, const AllowedDomainsSettings&) = default;
  };
  struct BlockedApplicationsSettings {
    std::vector<ApplicationSetting> blockedApplications;
    friend bool operator==(const BlockedApplicationsSettings&, const BlockedApplicationsSettings&) = default;
  };
  struct BlockedDomainsSettings {
    std::vector<DomainSetting> blockedDomains;
    friend bool operator==(const BlockedDomainsSettings&, const BlockedDomainsSettings&) = default;
  };
  struct BlockedClientsSettings {
    std::vector<ClientSetting> blockedClients;
    friend bool operator==(const BlockedClientsSettings&, const BlockedClientsSettings&) = default;
  };

  ClientControlsSettings clientControls;
  std::optional<AllowedApplicationsSettings> allowedApplications;
  std::optional<AllowedDomainsSettings> allowedDomains;
  std::optional<BlockedApplicationsSettings> blockedApplications;
  std::optional<BlockedDomainsSettings> blockedDomains;
  std::optional<BlockedClientsSettings> blockedClients;

  friend bool operator==(const GetSecuritySettingsResponse&, const GetSecuritySettingsResponse&) = default;
};

}  // namespace lx::services

// `json.get<GetSecuritySettingsResponse>()`; throws lx::foundation::Error holding a
// DecodingError.
template <>
struct nlohmann::adl_serializer<lx::services::GetSecuritySettingsResponse> {
  static lx::services::GetSecuritySettingsResponse from_json(const nlohmann::json& json);
};
