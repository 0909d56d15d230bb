#include "LXServices/Services/SecuritySettings.h"

#include <algorithm>

#include "Services/CanonicalText.h"
#include "Services/SecuritySettingsCoding.h"

namespace lx::services {

using detail::canonicallyEqual;
using detail::CodingPath;
using detail::JSONObjectReader;
using Coding = detail::SecuritySettingsCoding;

namespace {

bool equalTextLists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const std::string& x, const std::string& y) { return canonicallyEqual(x, y); });
}

// The patterns keyed by the canonical form of their names; false when two names of one map
// are canonically equivalent.
bool canonicalPatterns(const SecuritySettings::DlpConfiguration::Patterns& patterns,
                       std::map<std::string, const SecuritySettings::RegexPattern*>& result) {
  for (const auto& [name, pattern] : patterns) {
    if (!result.emplace(detail::canonicalForm(name), &pattern).second) return false;
  }
  return true;
}

}  // namespace

const SecuritySettings::Reason& SecuritySettings::Reason::organizationControls() {
  static const Reason reason("ORGANIZATION_CONTROLS");
  return reason;
}

const SecuritySettings::Reason& SecuritySettings::Reason::clientControlsFallback() {
  static const Reason reason("SERVER_UNAVAILABLE");
  return reason;
}

bool operator==(const SecuritySettings::Reason& a, const SecuritySettings::Reason& b) {
  return canonicallyEqual(a.rawValue_, b.rawValue_);
}

bool operator==(const SecuritySettings::ClientSettings& a, const SecuritySettings::ClientSettings& b) {
  return canonicallyEqual(a.client_, b.client_) && a.blocked_ == b.blocked_ && a.reason_ == b.reason_;
}

bool operator==(const SecuritySettings::DomainSettings& a, const SecuritySettings::DomainSettings& b) {
  return canonicallyEqual(a.domain_, b.domain_) && a.subdomains_ == b.subdomains_ && a.blocked_ == b.blocked_ &&
         a.reason_ == b.reason_;
}

bool operator==(const SecuritySettings::ApplicationSettings& a, const SecuritySettings::ApplicationSettings& b) {
  return canonicallyEqual(a.application_, b.application_) && a.blocked_ == b.blocked_ && a.reason_ == b.reason_;
}

bool operator==(const SecuritySettings::AllowedDomainSettings& a, const SecuritySettings::AllowedDomainSettings& b) {
  return canonicallyEqual(a.domain_, b.domain_) && a.subdomains_ == b.subdomains_ && a.enabled_ == b.enabled_;
}

bool operator==(const SecuritySettings::AllowedApplicationSettings& a,
                const SecuritySettings::AllowedApplicationSettings& b) {
  return canonicallyEqual(a.application_, b.application_) && a.enabled_ == b.enabled_;
}

bool operator==(const SecuritySettings::RegexPattern& a, const SecuritySettings::RegexPattern& b) {
  return canonicallyEqual(a.regex_, b.regex_) && a.priority_ == b.priority_ &&
         canonicallyEqual(a.description_, b.description_) && equalTextLists(a.prefixes_, b.prefixes_);
}

bool operator==(const SecuritySettings::DlpConfiguration& a, const SecuritySettings::DlpConfiguration& b) {
  if (a.patterns_.size() != b.patterns_.size()) return false;
  // The usual case: the same name texts.
  if (std::equal(a.patterns_.begin(), a.patterns_.end(), b.patterns_.begin(),
                 [](const auto& x, const auto& y) { return x.first == y.first; })) {
    return std::equal(a.patterns_.begin(), a.patterns_.end(), b.patterns_.begin(),
                      [](const auto& x, const auto& y) { return x.second == y.second; });
  }
  std::map<std::string, const SecuritySettings::RegexPattern*> left;
  std::map<std::string, const SecuritySettings::RegexPattern*> right;
  if (!canonicalPatterns(a.patterns_, left) || !canonicalPatterns(b.patterns_, right)) return false;
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](const auto& x, const auto& y) { return x.first == y.first && *x.second == *y.second; });
}

SecuritySettings::SecuritySettings(bool clientControlsEnabled, bool dlpEnabled, std::optional<bool> quickFixAvailable,
                                   bool confidentialModeEnabled, bool docsDisabled, bool allowedDomainsEnabled,
                                   bool allowedApplicationsEnabled, std::vector<ClientSettings> clients,
                                   std::vector<DomainSettings> domains, std::vector<ApplicationSettings> applications,
                                   std::vector<AllowedApplicationSettings> allowedApplications,
                                   std::vector<AllowedDomainSettings> allowedDomains, DlpConfiguration dlpConfiguration)
    : clientControlsEnabled_(clientControlsEnabled),
      dlpEnabled_(dlpEnabled),
      quickFixAvailable_(quickFixAvailable),
      confidentialModeEnabled_(confidentialModeEnabled),
      docsDisabled_(docsDisabled),
      allowedDomainsEnabled_(allowedDomainsEnabled),
      allowedApplicationsEnabled_(allowedApplicationsEnabled),
      clients_(std::move(clients)),
      domains_(std::move(domains)),
      applications_(std::move(applications)),
      allowedApplications_(std::move(allowedApplications)),
      allowedDomains_(std::move(allowedDomains)),
      dlpConfiguration_(std::move(dlpConfiguration)) {}

bool operator==(const SecuritySettings& a, const SecuritySettings& b) {
  return a.clientControlsEnabled_ == b.clientControlsEnabled_ && a.dlpEnabled_ == b.dlpEnabled_ &&
         a.quickFixAvailable_ == b.quickFixAvailable_ && a.confidentialModeEnabled_ == b.confidentialModeEnabled_ &&
         a.docsDisabled_ == b.docsDisabled_ && a.allowedDomainsEnabled_ == b.allowedDomainsEnabled_ &&
         a.allowedApplicationsEnabled_ == b.allowedApplicationsEnabled_ && a.clients_ == b.clients_ &&
         a.domains_ == b.domains_ && a.applications_ == b.applications_ &&
         a.allowedApplications_ == b.allowedApplications_ && a.allowedDomains_ == b.allowedDomains_ &&
         a.dlpConfiguration_ == b.dlpConfiguration_;
}

// ---- JSON form.

namespace detail {

namespace {

template <class F>
auto listUnder(const JSONObjectReader& reader, std::string_view key, F&& element) {
  return decodeArray(reader.required(key, "Array"), reader.pathFor(key), std::forward<F>(element));
}

template <class T>
nlohmann::json encodeList(const std::vector<T>& values) {
  nlohmann::json result = nlohmann::json::array();
  for (const auto& value : values) result.push_back(SecuritySettingsCoding::encode(value));
  return result;
}

}  // namespace

SecuritySettings SecuritySettingsCoding::decodeSettings(const nlohmann::json& json, const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return SecuritySettings(
      reader.boolean("clientControlsEnabled"), reader.boolean("dlpEnabled"), reader.optionalBoolean("quickFixAvailable"),
      reader.boolean("confidentialModeEnabled"), reader.boolean("docsDisabled"), reader.boolean("allowedDomainsEnabled"),
      reader.boolean("allowedApplicationsEnabled"), listUnder(reader, "clients", decodeClient),
      listUnder(reader, "domains", decodeDomain), listUnder(reader, "applications", decodeApplication),
      listUnder(reader, "allowedApplications", decodeAllowedApplication),
      listUnder(reader, "allowedDomains", decodeAllowedDomain),
      decodeDlp(reader.required("dlpConfiguration", "Dictionary"), reader.pathFor("dlpConfiguration")));
}

SecuritySettings::Reason SecuritySettingsCoding::decodeReason(const nlohmann::json& json, const CodingPath& path) {
  return SecuritySettings::Reason(asString(json, path));
}

SecuritySettings::ClientSettings SecuritySettingsCoding::decodeClient(const nlohmann::json& json,
                                                                      const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("client"), reader.boolean("blocked"),
          decodeReason(reader.required("reason", "String"), reader.pathFor("reason"))};
}

SecuritySettings::DomainSettings SecuritySettingsCoding::decodeDomain(const nlohmann::json& json,
                                                                      const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("domain"), reader.boolean("subdomains"), reader.boolean("blocked"),
          decodeReason(reader.required("reason", "String"), reader.pathFor("reason"))};
}

SecuritySettings::ApplicationSettings SecuritySettingsCoding::decodeApplication(const nlohmann::json& json,
                                                                                const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("application"), reader.boolean("blocked"),
          decodeReason(reader.required("reason", "String"), reader.pathFor("reason"))};
}

SecuritySettings::AllowedDomainSettings SecuritySettingsCoding::decodeAllowedDomain(const nlohmann::json& json,
                                                                                    const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("domain"), reader.boolean("subdomains"), reader.boolean("enabled")};
}

SecuritySettings::AllowedApplicationSettings SecuritySettingsCoding::decodeAllowedApplication(
    const nlohmann::json& json, const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("application"), reader.boolean("enabled")};
}

SecuritySettings::RegexPattern SecuritySettingsCoding::decodePattern(const nlohmann::json& json,
                                                                     const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  return {reader.string("regex"), reader.int64("priority"), reader.string("description"),
          decodeArray(reader.required("prefixes", "Array"), reader.pathFor("prefixes"), asString)};
}

SecuritySettings::DlpConfiguration SecuritySettingsCoding::decodeDlp(const nlohmann::json& json,
                                                                     const CodingPath& path) {
  const JSONObjectReader reader(json, path);
  const nlohmann::json& patterns = reader.required("patterns", "Dictionary");
  const CodingPath patternsPath = reader.pathFor("patterns");
  if (!patterns.is_object()) throwTypeMismatch("Dictionary", patterns, patternsPath);
  SecuritySettings::DlpConfiguration::Patterns result;
  for (const auto& [name, pattern] : patterns.items()) {
    result.insert_or_assign(name, decodePattern(pattern, appendingKey(patternsPath, name)));
  }
  return SecuritySettings::DlpConfiguration(std::move(result));
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings& value) {
  nlohmann::json json = {
      {"clientControlsEnabled", value.clientControlsEnabled()},
      {"dlpEnabled", value.dlpEnabled()},
      {"confidentialModeEnabled", value.confidentialModeEnabled()},
      {"docsDisabled", value.docsDisabled()},
      {"allowedDomainsEnabled", value.allowedDomainsEnabled()},
      {"allowedApplicationsEnabled", value.allowedApplicationsEnabled()},
      {"clients", encodeList(value.clients())},
      {"domains", encodeList(value.domains())},
      {"applications", encodeList(value.applications())},
      {"allowedApplications", encodeList(value.allowedApplications())},
      {"allowedDomains", encodeList(value.allowedDomains())},
      {"dlpConfiguration", encode(value.dlpConfiguration())},
  };
  if (value.quickFixAvailable()) json["quickFixAvailable"] = *value.quickFixAvailable();
  return json;
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::Reason& value) { return value.rawValue(); }

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::ClientSettings& value) {
  return {{"client", value.client()}, {"blocked", value.blocked()}, {"reason", value.reason().rawValue()}};
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::DomainSettings& value) {
  return {{"domain", value.domain()},
          {"subdomains", value.subdomains()},
          {"blocked", value.blocked()},
          {"reason", value.reason().rawValue()}};
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::ApplicationSettings& value) {
  return {{"application", value.application()}, {"blocked", value.blocked()}, {"reason", value.reason().rawValue()}};
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::AllowedDomainSettings& value) {
  return {{"domain", value.domain()}, {"subdomains", value.subdomains()}, {"enabled", value.enabled()}};
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::AllowedApplicationSettings& value) {
  return {{"application", value.application()}, {"enabled", value.enabled()}};
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::RegexPattern& value) {
  return {{"regex", value.regex()},
          {"priority", value.priority()},
          {"description", value.description()},
          {"prefixes", value.prefixes()}};
}

nlohmann::json SecuritySettingsCoding::encode(const SecuritySettings::DlpConfiguration& value) {
  nlohmann::json patterns = nlohmann::json::object();
  for (const auto& [name, pattern] : value.patterns()) patterns[name] = encode(pattern);
  return {{"patterns", std::move(patterns)}};
}

}  // namespace detail

}  // namespace lx::services

#define LX_SERVICES_SECURITY_JSON(Type, decoder)                                                     \
  Type nlohmann::adl_serializer<Type>::from_json(const nlohmann::json& json) {                       \
    return lx::services::detail::SecuritySettingsCoding::decoder(json, {});                          \
  }                                                                                                  \
  void nlohmann::adl_serializer<Type>::to_json(nlohmann::json& json, const Type& value) {            \
    json = lx::services::detail::SecuritySettingsCoding::encode(value);                              \
  }
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings, decodeSettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::Reason, decodeReason)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::ClientSettings, decodeClient)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::DomainSettings, decodeDomain)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::ApplicationSettings, decodeApplication)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::AllowedDomainSettings, decodeAllowedDomain)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::AllowedApplicationSettings, decodeAllowedApplication)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::RegexPattern, decodePattern)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::DlpConfiguration, decodeDlp)
#undef LX_SERVICES_SECURITY_JSON
