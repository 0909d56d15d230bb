#pragma once

// SecuritySettings: the organisation's security policy for the signed-in account, and
// SecurityService, which fetches it.
//
// Guarantees:
// - Every record is an immutable value that owns its texts and lists; values may be read and
//   passed between threads freely.
// - Equality compares every member. Lists compare element by element in order (the same
//   entries in another order are unequal); the sensitive-data patterns compare as a map, so
//   the order in which they were added plays no part. Texts compare as Unicode text
//   (canonically equivalent texts are equal); no comparison ignores case.
// - The JSON form is a stored format: every record is an object keyed by its member names,
//   `quickFixAvailable` is left out when absent (a missing key or null reads as absent), a
//   `Reason` is a bare string, and every other key is required. Decoding fails as a whole,
//   with a DecodingError naming the coding path, on a missing key, a value of another JSON
//   type (a number for a Boolean, 12.5 for an integer) or a malformed list entry; unknown
//   keys are ignored.
// - `clientControlsEnabled` is the master switch: while it is false, consumers apply none of
//   the other members.
// - Patterns are carried as received: neither ordered by priority nor compiled or checked.
//   Whoever compiles a `regex` must bound the work it may take.
//
//   SecuritySettings fallback(false, false, std::nullopt, false, false, false, false,
//       {{"editor", true, SecuritySettings::Reason::clientControlsFallback()}}, {}, {}, {}, {}, {});

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::services {

struct GetSecuritySettingsResponse;

namespace detail {
struct SecuritySettingsCoding;
}

class SecuritySettings {
 public:
  // Why a client, domain or application is blocked. Any text is a reason.
  class Reason {
   public:
    explicit Reason(std::string rawValue) : rawValue_(std::move(rawValue)) {}

    // "ORGANIZATION_CONTROLS": every block entry that comes from the server.
    [[nodiscard]] static const Reason& organizationControls();
    // "SERVER_UNAVAILABLE": block entries the application makes itself when the settings
    // cannot be loaded.
    [[nodiscard]] static const Reason& clientControlsFallback();

    [[nodiscard]] const std::string& rawValue() const { return rawValue_; }
    friend bool operator==(const Reason& a, const Reason& b);

   private:
    std::string rawValue_;
  };

  class ClientSettings {
   public:
    ClientSettings(std::string client, bool blocked, Reason reason)
        : client_(std::move(client)), blocked_(blocked), reason_(std::move(reason)) {}

    // The client's name, for example "editor".
    [[nodiscard]] const std::string& client() const { return client_; }
    [[nodiscard]] bool blocked() const { return blocked_; }
    [[nodiscard]] const Reason& reason() const { return reason_; }
    friend bool operator==(const ClientSettings& a, const ClientSettings& b);

   private:
    std::string client_;
    bool blocked_;
    Reason reason_;
  };

  class DomainSettings {
   public:
    DomainSettings(std::string domain, bool subdomains, bool blocked, Reason reason)
        : domain_(std::move(domain)), subdomains_(subdomains), blocked_(blocked), reason_(std::move(reason)) {}

    [[nodiscard]] const std::string& domain() const { return domain_; }
    // The rule covers the domain's subdomains too.
    [[nodiscard]] bool subdomains() const { return subdomains_; }
    [[nodiscard]] bool blocked() const { return blocked_; }
    [[nodiscard]] const Reason& reason() const { return reason_; }
    friend bool operator==(const DomainSettings& a, const DomainSettings& b);

   private:
    std::string domain_;
    bool subdomains_;
    bool blocked_;
    Reason reason_;
  };

  class ApplicationSettings {
   public:
    ApplicationSettings(std::string application, bool blocked, Reason reason)
        : application_(std::move(application)), blocked_(blocked), reason_(std::move(reason)) {}

    [[nodiscard]] const std::string& application() const { return application_; }
    [[nodiscard]] bool blocked() const { return blocked_; }
    [[nodiscard]] const Reason& reason() const { return reason_; }
    friend bool operator==(const ApplicationSettings& a, const ApplicationSettings& b);

   private:
    std::string application_;
    bool blocked_;
    Reason reason_;
  };

  // Made only by the conversion of the server's answer and by decoding.
  class AllowedDomainSettings {
   public:
    [[nodiscard]] const std::string& domain() const { return domain_; }
    [[nodiscard]] bool subdomains() const { return subdomains_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    friend bool operator==(const AllowedDomainSettings& a, const AllowedDomainSettings& b);

   private:
    friend class SecuritySettings;
    friend struct detail::SecuritySettingsCoding;
    AllowedDomainSettings(std::string domain, bool subdomains, bool enabled)
        : domain_(std::move(domain)), subdomains_(subdomains), enabled_(enabled) {}

    std::string domain_;
    bool subdomains_;
    bool enabled_;
  };

  // Made only by the conversion of the server's answer and by decoding.
  class AllowedApplicationSettings {
   public:
    [[nodiscard]] const std::string& application() const { return application_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    friend bool operator==(const AllowedApplicationSettings& a, const AllowedApplicationSettings& b);

   private:
    friend class SecuritySettings;
    friend struct detail::SecuritySettingsCoding;
    AllowedApplicationSettings(std::string application, bool enabled)
        : application_(std::move(application)), enabled_(enabled) {}

    std::string application_;
    bool enabled_;
  };

  // A sensitive-data pattern; made only by decoding.
  class RegexPattern {
   public:
    // A regular expression as received: never compiled or checked here.
    [[nodiscard]] const std::string& regex() const { return regex_; }
    [[nodiscard]] std::int64_t priority() const { return priority_; }
    [[nodiscard]] const std::string& description() const { return description_; }
    [[nodiscard]] const std::vector<std::string>& prefixes() const { return prefixes_; }
    friend bool operator==(const RegexPattern& a, const RegexPattern& b);

   private:
    friend struct detail::SecuritySettingsCoding;
    RegexPattern(std::string regex, std::int64_t priority, std::string description, std::vector<std::string> prefixes)
        : regex_(std::move(regex)),
          priority_(priority),
          description_(std::move(description)),
          prefixes_(std::move(prefixes)) {}

    std::string regex_;
    std::int64_t priority_;
    std::string description_;
    std::vector<std::string> prefixes_;
  };

  class DlpConfiguration {
   public:
    using Patterns = std::map<std::string, RegexPattern>;

    explicit DlpConfiguration(Patterns patterns) : patterns_(std::move(patterns)) {}

    // From a pattern's name to the pattern; the map's order means nothing.
    [[nodiscard]] const Patterns& patterns() const { return patterns_; }
    // The same set of names (canonically equivalent names are one name), each with equal
    // patterns.
    friend bool operator==(const DlpConfiguration& a, const DlpConfiguration& b);

   private:
    Patterns patterns_;
  };

  SecuritySettings(bool clientControlsEnabled, bool dlpEnabled, std::optional<bool> quickFixAvailable,
                   bool confidentialModeEnabled, bool docsDisabled, bool allowedDomainsEnabled,
                   bool allowedApplicationsEnabled, std::vector<ClientSettings> clients,
                   std::vector<DomainSettings> domains, std::vector<ApplicationSettings> applications,
                   std::vector<AllowedApplicationSettings> allowedApplications,
                   std::vector<AllowedDomainSettings> allowedDomains, DlpConfiguration dlpConfiguration);

  // The value of the gateway's merged-settings answer: every block entry has the reason
  // organizationControls, the lists keep the server's order and its switched-off entries, a
  // group the server did not send gives an empty list, and docsDisabled is true exactly when
  // the blocked clients hold an enabled entry named "editor". Cannot fail.
  explicit SecuritySettings(const GetSecuritySettingsResponse& response);

  // The organisation's client controls are in force; the master switch of all the others.
  [[nodiscard]] bool clientControlsEnabled() const { return clientControlsEnabled_; }
  [[nodiscard]] bool dlpEnabled() const { return dlpEnabled_; }
  // Whether Quick Fix may be offered; none when the server did not say.
  [[nodiscard]] const std::optional<bool>& quickFixAvailable() const { return quickFixAvailable_; }
  [[nodiscard]] bool confidentialModeEnabled() const { return confidentialModeEnabled_; }
  // The organisation has blocked the documents editor.
  [[nodiscard]] bool docsDisabled() const { return docsDisabled_; }
  [[nodiscard]] bool allowedDomainsEnabled() const { return allowedDomainsEnabled_; }
  [[nodiscard]] bool allowedApplicationsEnabled() const { return allowedApplicationsEnabled_; }
  [[nodiscard]] const std::vector<ClientSettings>& clients() const { return clients_; }
  [[nodiscard]] const std::vector<DomainSettings>& domains() const { return domains_; }
  [[nodiscard]] const std::vector<ApplicationSettings>& applications() const { return applications_; }
  [[nodiscard]] const std::vector<AllowedApplicationSettings>& allowedApplications() const {
    return allowedApplications_;
  }
  [[nodiscard]] const std::vector<AllowedDomainSettings>& allowedDomains() const { return allowedDomains_; }
  [[nodiscard]] const DlpConfiguration& dlpConfiguration() const { return dlpConfiguration_; }

  friend bool operator==(const SecuritySettings& a, const SecuritySettings& b);

 private:
  bool clientControlsEnabled_;
  bool dlpEnabled_;
  std::optional<bool> quickFixAvailable_;
  bool confidentialModeEnabled_;
  bool docsDisabled_;
  bool allowedDomainsEnabled_;
  bool allowedApplicationsEnabled_;
  std::vector<ClientSettings> clients_;
  std::vector<DomainSettings> domains_;
  std::vector<ApplicationSettings> applications_;
  std::vector<AllowedApplicationSettings> allowedApplications_;
  std::vector<AllowedDomainSettings> allowedDomains_;
  DlpConfiguration dlpConfiguration_;
};

// The organisation's security settings of the signed-in account, fetched from the backend.
class SecurityService {
 public:
  virtual ~SecurityService() = default;
  // Fails with the transport or decoding error when the settings cannot be obtained.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<SecuritySettings>> getSettings() = 0;
};

}  // namespace lx::services

// The JSON form: `json.get<SecuritySettings>()` and `nlohmann::json(settings)`. Decoding
// throws lx::foundation::Error holding a DecodingError.
#define LX_SERVICES_SECURITY_JSON(Type)                     \
  template <>                                               \
  struct nlohmann::adl_serializer<Type> {                   \
    static Type from_json(const nlohmann::json& json);      \
    static void to_json(nlohmann::json& json, const Type& value); \
  };
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::Reason)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::ClientSettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::DomainSettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::ApplicationSettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::AllowedDomainSettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::AllowedApplicationSettings)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::RegexPattern)
LX_SERVICES_SECURITY_JSON(lx::services::SecuritySettings::DlpConfiguration)
#undef LX_SERVICES_SECURITY_JSON
