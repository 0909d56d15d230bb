#include <nlohmann/json.hpp>

#include "LXServices/Services/Gateway/IterableAuthentication.h"
#include "LXServices/Services/Gateway/UserDataSharingSettings.h"
#include "Services/JSONObjectReader.h"

using lx::services::IterableAuthentication;
using lx::services::UserDataSharingSettings;
using lx::services::detail::CodingPath;
using lx::services::detail::JSONObjectReader;
using FeatureSettings = UserDataSharingSettings::UserDataSharingFeatureSettings;

namespace {

FeatureSettings decodeFeature(const nlohmann::json& json, const CodingPath& path) {
  return FeatureSettings(JSONObjectReader(json, path).boolean("dataSharing"));
}

}  // namespace

UserDataSharingSettings nlohmann::adl_serializer<UserDataSharingSettings>::from_json(const nlohmann::json& json) {
  const JSONObjectReader reader(json, {});
  UserDataSharingSettings settings(reader.boolean("dataSharing"), reader.boolean("consentRequired"), {});
  const JSONObjectReader features(reader.required("features", "Dictionary"), reader.pathFor("features"));
  for (const auto& [name, value] : reader.required("features", "Dictionary").items()) {
    settings.features.emplace(name, decodeFeature(value, features.pathFor(name)));
  }
  return settings;
}

void nlohmann::adl_serializer<UserDataSharingSettings>::to_json(nlohmann::json& json,
                                                                const UserDataSharingSettings& settings) {
  nlohmann::json features = nlohmann::json::object();
  for (const auto& [name, feature] : settings.features) features[name] = feature;
  json = {{"dataSharing", settings.dataSharing},
          {"consentRequired", settings.consentRequired},
          {"features", std::move(features)}};
}

FeatureSettings nlohmann::adl_serializer<FeatureSettings>::from_json(const nlohmann::json& json) {
  return decodeFeature(json, {});
}

void nlohmann::adl_serializer<FeatureSettings>::to_json(nlohmann::json& json, const FeatureSettings& settings) {
  json = {{"dataSharing", settings.dataSharing}};
}

IterableAuthentication nlohmann::adl_serializer<IterableAuthentication>::from_json(const nlohmann::json& json) {
  const JSONObjectReader reader(json, {});
  return {reader.string("apiKey"), reader.string("jwtToken")};
}

void nlohmann::adl_serializer<IterableAuthentication>::to_json(nlohmann::json& json,
                                                               const IterableAuthentication& authentication) {
  json = {{"apiKey", authentication.apiKey}, {"jwtToken", authentication.jwtToken}};
}
