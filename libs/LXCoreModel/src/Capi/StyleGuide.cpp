#include "LXCoreModel/Capi/StyleGuide.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Foundation/Calendar.h"
#include "Foundation/Locale.h"
#include "JSONMembers.h"
#include "LXFoundation/FoundationExtensions/TimeZoneUTC.h"

namespace lx::coremodel {

using foundation::Result;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

namespace {

const std::shared_ptr<const DateFormatter>& sharedDateFormatter() {
  static const auto* const formatter = new std::shared_ptr<const DateFormatter>([] {
    auto made = std::make_shared<DateFormatter>();
    made->setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZ");
    made->setCalendar(platform::foundation::Calendar(platform::foundation::Calendar::Identifier::iso8601));
    made->setLocale(platform::foundation::Locale("en_US_POSIX"));
    made->setTimeZone(foundation::utc());
    return made;
  }());
  return *formatter;
}

struct SharedDecoder {
  std::mutex mutex;
  JSONDecoder decoder{JSONDateRule::formatted(sharedDateFormatter())};
};

SharedDecoder& sharedDecoder() {
  static auto* const shared = new SharedDecoder();
  return *shared;
}

// A JSON number as a 32-bit float; dataCorrupted when it lies beyond the float's range.
Result<float> decodeFloat(const nlohmann::json& json) {
  const double value = LX_TRY(detail::decodeValue<double>(json));
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    return detail::dataCorruptedError("Parsed JSON number does not fit in Float.");
  }
  return static_cast<float>(value);
}

// The float as JSON with its shortest decimal text (0.1f is written 0.1, not 0.100000001...).
nlohmann::json floatJSON(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
  if (error != std::errc() || !std::isfinite(value)) return static_cast<double>(value);
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

}  // namespace

const DateFormatter& StyleGuide::dateFormatter() { return *sharedDateFormatter(); }

JSONDecoder StyleGuide::decoder() {
  auto& shared = sharedDecoder();
  const std::lock_guard lock(shared.mutex);
  return shared.decoder;
}

void StyleGuide::setDecoder(JSONDecoder decoder) {
  auto& shared = sharedDecoder();
  const std::lock_guard lock(shared.mutex);
  shared.decoder = std::move(decoder);
}

Result<StyleGuide> StyleGuide::decode(const nlohmann::json& json, const JSONDecoder& decoder) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  const auto readDate = [&decoder](const nlohmann::json& value) { return decoder.dateDecodingStrategy.decode(value); };
  StyleGuide guide;
  guide.id = LX_TRY(members.required<std::string>("id"));
  guide.name = LX_TRY(members.required<std::string>("name"));
  guide.numberOfVocraRules = LX_TRY(members.required<std::int64_t>("numberOfVocraRules"));
  guide.aggregateViews = LX_TRY(members.required<std::int64_t>("aggregateViews"));
  guide.percentAccepted = LX_TRY(members.required("percentAccepted", &decodeFloat, "Float"));
  guide.isActivated = LX_TRY(members.required<bool>("isActivated"));
  guide.isDefault = LX_TRY(members.required<bool>("isDefault"));
  guide.isAllowedDomainsEnabled = LX_TRY(members.required<bool>("isAllowedDomainsEnabled"));
  guide.createdAt = LX_TRY(members.required("createdAt", readDate, "Date"));
  guide.updatedAt = LX_TRY(members.required("updatedAt", readDate, "Date"));
  return guide;
}

nlohmann::json StyleGuide::encode(const JSONDateRule& dateRule) const {
  return nlohmann::json{{"id", id},
                        {"name", name},
                        {"numberOfVocraRules", numberOfVocraRules},
                        {"aggregateViews", aggregateViews},
                        {"percentAccepted", floatJSON(percentAccepted)},
                        {"isActivated", isActivated},
                        {"isDefault", isDefault},
                        {"isAllowedDomainsEnabled", isAllowedDomainsEnabled},
                        {"createdAt", dateRule.encode(createdAt)},
                        {"updatedAt", dateRule.encode(updatedAt)}};
}

Result<StyleGuideList> StyleGuideList::decode(const nlohmann::json& json, const JSONDecoder& decoder) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  const auto readGuides = [&decoder](const nlohmann::json& value) -> Result<std::vector<StyleGuide>> {
    if (!value.is_array()) return detail::typeMismatchError("Array<StyleGuide>", value);
    std::vector<StyleGuide> guides;
    guides.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
      if (value[index].is_null()) return detail::valueNotFoundError("StyleGuide", {detail::indexComponent(index)});
      auto guide = StyleGuide::decode(value[index], decoder);
      if (guide.isFailure()) return detail::prefixedError(*guide.error(), detail::indexComponent(index));
      guides.push_back(std::move(guide).get());
    }
    return guides;
  };
  return StyleGuideList(LX_TRY(members.required("styleGuides", readGuides, "Array<StyleGuide>")));
}

nlohmann::json StyleGuideList::encode(const JSONDateRule& dateRule) const {
  nlohmann::json guides = nlohmann::json::array();
  for (const auto& guide : styleGuides) guides.push_back(guide.encode(dateRule));
  return nlohmann::json{{"styleGuides", std::move(guides)}};
}

const std::string& StyleGuideRule::sortingKey() const {
  if (!sources.empty()) return sources.front();
  if (target) return *target;
  return description;
}

Result<StyleGuideRule> StyleGuideRule::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  StyleGuideRule rule;
  rule.id = LX_TRY(members.required<std::string>("id"));
  rule.styleGuideID = LX_TRY(members.required<std::string>("styleGuide"));
  rule.description = LX_TRY(members.required<std::string>("description"));
  rule.sources = LX_TRY(members.required<std::vector<std::string>>("sources"));
  rule.hasTarget = LX_TRY(members.required<bool>("hasTarget"));
  rule.target = LX_TRY(members.optional<std::string>("target"));
  rule.isSample = LX_TRY(members.required<bool>("sample"));
  rule.accepted = LX_TRY(members.required<std::int64_t>("accepted"));
  rule.ignored = LX_TRY(members.required<std::int64_t>("ignored"));
  rule.looked = LX_TRY(members.required<std::int64_t>("looked"));
  return rule;
}

Result<std::vector<StyleGuideRule>> StyleGuideRule::decodeList(const nlohmann::json& json) {
  return detail::decodeValue<std::vector<StyleGuideRule>>(json);
}

void to_json(nlohmann::json& json, const StyleGuideRule& rule) {
  json = nlohmann::json{{"id", rule.id},
                        {"styleGuide", rule.styleGuideID},
                        {"description", rule.description},
                        {"sources", rule.sources},
                        {"hasTarget", rule.hasTarget},
                        {"sample", rule.isSample},
                        {"accepted", rule.accepted},
                        {"ignored", rule.ignored},
                        {"looked", rule.looked}};
  if (rule.target) json["target"] = *rule.target;
}

}  // namespace lx::coremodel
