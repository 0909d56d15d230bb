#include "LXServices/Services/GetSecuritySettings.h"

#include <array>

#include <nlohmann/json.hpp>

#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "Services/CanonicalText.h"
#include "Services/JSONObjectReader.h"
#include "Services/SecuritySettingsCoding.h"

namespace lx::services {

using detail::canonicallyEqual;
using detail::CodingPath;
using detail::JSONObjectReader;
using Response = GetSecuritySettingsResponse;
using Setting = GetSecuritySettingsRequest::Setting;

namespace {

constexpr std::array<std::string_view, 6> kSettingNames = {
    "clientControls", "allowedDomains", "blockedDomains", "allowedApplications", "blockedApplications", "blockedClients",
};

constexpr std::string_view kMergedSettingsPath = "/settings-registry/v1/settings/merged";

Response::ApplicationSetting decodeApplication(const nlohmann::json& json, const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("application"), reader.boolean("enabled")};
}

Response::DomainSetting decodeDomain(const nlohmann::json& json, const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("domain"), reader.boolean("withSubdomains"), reader.boolean("enabled")};
}

Response::ClientSetting decodeClient(const nlohmann::json& json, const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("client"), reader.boolean("enabled")};
}

Response::ClientControlsSettings decodeClientControls(const nlohmann::json& json, const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {
      .clientControlsEnabled = reader.boolean("clientControlsEnabled"),
      .dlpEnabled = reader.boolean("dlpEnabled"),
      .quickFixAvailable = reader.optionalBoolean("quickFixAvailable"),
      .confidentialModeEnabled = reader.boolean("confidentialModeEnabled"),
      .docsDisabledLocked = reader.boolean("docsDisabledLocked"),
      .allowedDomainsEnabled = reader.boolean("allowedDomainsEnabled"),
      .allowedApplicationsEnabled = reader.boolean("allowedApplicationsEnabled"),
      .dlpConfiguration = detail::SecuritySettingsCoding::decodeDlp(reader.required("dlpConfiguration", "Dictionary"),
                                                                    reader.pathFor("dlpConfiguration")),
  };
}

// A group wrapper {"<key>": [entries]}: none when the wrapper is missing or null; a present
// wrapper must hold its list.
template <class Entry>
std::optional<std::vector<Entry>> decodeGroup(const JSONObjectReader& response, std::string_view key,
                                              Entry (*element)(const nlohmann::json&, const CodingPath&)) {
  const nlohmann::json* wrapper = response.find(key);
  if (wrapper == nullptr) return std::nullopt;
  const JSONObjectReader inner(*wrapper, response.pathFor(key));
  return detail::decodeArray(inner.required(key, "Array"), inner.pathFor(key), element);
}

template <class Wrapper, class List>
std::optional<Wrapper> wrap(std::optional<List> list) {
  if (!list) return std::nullopt;
  return Wrapper{std::move(*list)};
}

template <class Wrapper, class Member>
const auto& entries(const std::optional<Wrapper>& wrapper, Member member) {
  static const std::remove_cvref_t<decltype(std::declval<Wrapper>().*member)> none;
  return wrapper ? (*wrapper).*member : none;
}

}  // namespace

const std::vector<Setting>& GetSecuritySettingsRequest::allCases() {
  static const std::vector<Setting> cases = {Setting::clientControls,      Setting::allowedDomains,
                                             Setting::blockedDomains,      Setting::allowedApplications,
                                             Setting::blockedApplications, Setting::blockedClients};
  return cases;
}

std::string_view GetSecuritySettingsRequest::rawValue(Setting setting) {
  return kSettingNames[static_cast<std::size_t>(setting)];
}

std::optional<Setting> GetSecuritySettingsRequest::setting(std::string_view rawValue) {
  for (std::size_t i = 0; i < kSettingNames.size(); ++i) {
    if (kSettingNames[i] == rawValue) return static_cast<Setting>(i);
  }
  return std::nullopt;
}

platform::network::URLRequest GetSecuritySettingsRequest::urlRequest(const platform::foundation::URL& gatewayBaseURL) const {
  const nlohmann::json body = *this;
  return network::makeURLRequest(network::HTTPMethod::post, oauth2::appendingPathComponent(gatewayBaseURL, kMergedSettingsPath),
                                 network::HTTPContentType::jsonWithUTF8(),
                                 platform::foundation::dataFromString(body.dump()));
}

void to_json(nlohmann::json& json, Setting setting) { json = std::string(GetSecuritySettingsRequest::rawValue(setting)); }

void to_json(nlohmann::json& json, const GetSecuritySettingsRequest& request) {
  nlohmann::json settings = nlohmann::json::array();
  for (const Setting setting : request.settings) settings.push_back(setting);
  json = {{"settings", std::move(settings)}};
}

bool operator==(const Response::ApplicationSetting& a, const Response::ApplicationSetting& b) {
  return canonicallyEqual(a.application, b.application) && a.enabled == b.enabled;
}

bool operator==(const Response::DomainSetting& a, const Response::DomainSetting& b) {
  return canonicallyEqual(a.domain, b.domain) && a.withSubdomains == b.withSubdomains && a.enabled == b.enabled;
}

bool operator==(const Response::ClientSetting& a, const Response::ClientSetting& b) {
  return canonicallyEqual(a.client, b.client) && a.enabled == b.enabled;
}

SecuritySettings::SecuritySettings(const GetSecuritySettingsResponse& response)
    : SecuritySettings(response.clientControls.clientControlsEnabled, response.clientControls.dlpEnabled,
                       response.clientControls.quickFixAvailable, response.clientControls.confidentialModeEnabled,
                       false, response.clientControls.allowedDomainsEnabled,
                       response.clientControls.allowedApplicationsEnabled, {}, {}, {}, {}, {},
                       response.clientControls.dlpConfiguration) {
  const auto& blockedClients = entries(response.blockedClients, &Response::BlockedClientsSettings::blockedClients);
  for (const auto& entry : blockedClients) {
    // Exactly "editor": no case folding.
    if (entry.enabled && entry.client == "editor") {
      docsDisabled_ = true;
      break;
    }
  }
  for (const auto& entry : blockedClients) {
    clients_.emplace_back(entry.client, entry.enabled, Reason::organizationControls());
  }
  for (const auto& entry : entries(response.blockedDomains, &Response::BlockedDomainsSettings::blockedDomains)) {
    domains_.emplace_back(entry.domain, entry.withSubdomains, entry.enabled, Reason::organizationControls());
  }
  for (const auto& entry :
       entries(response.blockedApplications, &Response::BlockedApplicationsSettings::blockedApplications)) {
    applications_.emplace_back(entry.application, entry.enabled, Reason::organizationControls());
  }
  for (const auto& entry :
       entries(response.allowedApplications, &Response::AllowedApplicationsSettings::allowedApplications)) {
    allowedApplications_.push_back(AllowedApplicationSettings(entry.application, entry.enabled));
  }
  for (const auto& entry : entries(response.allowedDomains, &Response::AllowedDomainsSettings::allowedDomains)) {
    allowedDomains_.push_back(AllowedDomainSettings(entry.domain, entry.withSubdomains, entry.enabled));
  }
}

}  // namespace lx::services

lx::services::GetSecuritySettingsResponse nlohmann::adl_serializer<lx::services::GetSecuritySettingsResponse>::from_json(
    const nlohmann::json& json) {
  using namespace lx::services;
  const JSONObjectReader reader(json, {});
  auto clientControls = decodeClientControls(reader.required("clientControls", "Dictionary"), reader.pathFor("clientControls"));
  auto allowedApplications =
      wrap<Response::AllowedApplicationsSettings>(decodeGroup(reader, "allowedApplications", decodeApplication));
  auto allowedDomains = wrap<Response::AllowedDomainsSettings>(decodeGroup(reader, "allowedDomains", decodeDomain));
  auto blockedApplications =
      wrap<Response::BlockedApplicationsSettings>(decodeGroup(reader, "blockedApplications", decodeApplication));
  auto blockedDomains = wrap<Response::BlockedDomainsSettings>(decodeGroup(reader, "blockedDomains", decodeDomain));
  auto blockedClients = wrap<Response::BlockedClientsSettings>(decodeGroup(reader, "blockedClients", decodeClient));
  return Response{std::move(clientControls),     std::move(allowedApplications), std::move(allowedDomains),
                  std::move(blockedApplications), std::move(blockedDomains),      std::move(blockedClients)};
}
