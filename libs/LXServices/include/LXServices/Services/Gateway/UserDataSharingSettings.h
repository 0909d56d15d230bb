#pragma once

// The user's consent to data sharing, overall and per feature, and the interface that asks
// the backend for it.
//
// Guarantees:
// - Decoding is strict: "dataSharing", "consentRequired" and "features" are required and not
//   null, the flags are JSON Booleans, "features" is an object whose every value is an object
//   with a Boolean "dataSharing". Failures are DecodingErrors naming the coding path; unknown
//   keys are ignored. Encoding writes the same keys.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::services {

struct UserDataSharingSettings {
  struct UserDataSharingFeatureSettings {
    bool dataSharing = false;  // "dataSharing"

    explicit UserDataSharingFeatureSettings(bool dataSharing = false) : dataSharing(dataSharing) {}
    friend bool operator==(const UserDataSharingFeatureSettings&, const UserDataSharingFeatureSettings&) = default;
  };

  // The key of the personalised-insights feature in `features` (the constant's name is
  // spelled with "g", its value correctly): "personalizedInsights".
  static constexpr std::string_view personaligedInsightsFeatureKey = "personalizedInsights";

  bool dataSharing = false;      // "dataSharing": the user's data may be shared
  bool consentRequired = false;  // "consentRequired": the user must still be asked
  std::map<std::string, UserDataSharingFeatureSettings> features;  // "features", by feature name

  UserDataSharingSettings() = default;
  UserDataSharingSettings(bool dataSharing, bool consentRequired,
                          std::map<std::string, UserDataSharingFeatureSettings> features)
      : dataSharing(dataSharing), consentRequired(consentRequired), features(std::move(features)) {}

  friend bool operator==(const UserDataSharingSettings&, const UserDataSharingSettings&) = default;
};

class UserDataSharingSettingsService {
 public:
  virtual ~UserDataSharingSettingsService() = default;
  // The signed-in user's consent state.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<UserDataSharingSettings>> getUserDataSharingSettings() = 0;
};

}  // namespace lx::services

// `json.get<...>()` throws lx::foundation::Error holding a DecodingError.
template <>
struct nlohmann::adl_serializer<lx::services::UserDataSharingSettings> {
  static lx::services::UserDataSharingSettings from_json(const nlohmann::json& json);
  static void to_json(nlohmann::json& json, const lx::services::UserDataSharingSettings& settings);
};
template <>
struct nlohmann::adl_serializer<lx::services::UserDataSharingSettings::UserDataSharingFeatureSettings> {
  static lx::services::UserDataSharingSettings::UserDataSharingFeatureSettings from_json(const nlohmann::json& json);
  static void to_json(nlohmann::json& json,
                      const lx::services::UserDataSharingSettings::UserDataSharingFeatureSettings& settings);
};
