#include "LXCoreModel/CapiDocumentContext.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

namespace {

// The constants of a word type, built once.
template <class Word, std::size_t N>
const std::vector<Word>& table(const char* const (&texts)[N]) {
  static const std::vector<Word> all = [&] {
    std::vector<Word> made;
    for (const char* text : texts) made.push_back(Word{text});
    return made;
  }();
  return all;
}

constexpr const char* kDomains[] = {"academic", "business", "general", "mail", "casual", "creative"};
constexpr const char* kGoals[] = {"inform", "describe", "convince", "tell_a_story"};
constexpr const char* kAudiences[] = {"general", "knowledgeable", "expert"};
constexpr const char* kStyles[] = {"informal", "neutral", "formal"};
constexpr const char* kCitationStyles[] = {"apa", "mla", "chicago", "other"};
constexpr const char* kOutcomeTypes[] = {"essay", "report", "other"};

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class Word>
void combineOptionalWord(std::size_t& seed, const std::optional<Word>& word) {
  combine(seed, word ? 1 : 0);
  if (word) combine(seed, std::hash<std::string>()(word->rawValue));
}

}  // namespace

using Context = CapiDocumentContext;
using Outcome = CapiDocumentContext::OutcomeContext;

const Context::Domain& Context::Domain::academic() { return table<Domain>(kDomains)[0]; }
const Context::Domain& Context::Domain::business() { return table<Domain>(kDomains)[1]; }
const Context::Domain& Context::Domain::general() { return table<Domain>(kDomains)[2]; }
const Context::Domain& Context::Domain::email() { return table<Domain>(kDomains)[3]; }
const Context::Domain& Context::Domain::casual() { return table<Domain>(kDomains)[4]; }
const Context::Domain& Context::Domain::creative() { return table<Domain>(kDomains)[5]; }
const std::vector<Context::Domain>& Context::Domain::allCases() { return table<Domain>(kDomains); }

const Context::Goal& Context::Goal::inform() { return table<Goal>(kGoals)[0]; }
const Context::Goal& Context::Goal::describe() { return table<Goal>(kGoals)[1]; }
const Context::Goal& Context::Goal::convince() { return table<Goal>(kGoals)[2]; }
const Context::Goal& Context::Goal::tellAStory() { return table<Goal>(kGoals)[3]; }
const std::vector<Context::Goal>& Context::Goal::allCases() { return table<Goal>(kGoals); }

const Context::Audience& Context::Audience::general() { return table<Audience>(kAudiences)[0]; }
const Context::Audience& Context::Audience::knowledgeable() { return table<Audience>(kAudiences)[1]; }
const Context::Audience& Context::Audience::expert() { return table<Audience>(kAudiences)[2]; }
const std::vector<Context::Audience>& Context::Audience::allCases() { return table<Audience>(kAudiences); }

const Context::Style& Context::Style::informal() { return table<Style>(kStyles)[0]; }
const Context::Style& Context::Style::neutral() { return table<Style>(kStyles)[1]; }
const Context::Style& Context::Style::formal() { return table<Style>(kStyles)[2]; }
const std::vector<Context::Style>& Context::Style::allCases() { return table<Style>(kStyles); }

const Outcome::CitationStyle& Outcome::CitationStyle::apa() { return table<CitationStyle>(kCitationStyles)[0]; }
const Outcome::CitationStyle& Outcome::CitationStyle::mla() { return table<CitationStyle>(kCitationStyles)[1]; }
const Outcome::CitationStyle& Outcome::CitationStyle::chicago() { return table<CitationStyle>(kCitationStyles)[2]; }
const Outcome::CitationStyle& Outcome::CitationStyle::other() { return table<CitationStyle>(kCitationStyles)[3]; }
const std::vector<Outcome::CitationStyle>& Outcome::CitationStyle::allCases() {
  return table<CitationStyle>(kCitationStyles);
}

const Outcome::OutcomeType& Outcome::OutcomeType::essay() { return table<OutcomeType>(kOutcomeTypes)[0]; }
const Outcome::OutcomeType& Outcome::OutcomeType::report() { return table<OutcomeType>(kOutcomeTypes)[1]; }
const Outcome::OutcomeType& Outcome::OutcomeType::other() { return table<OutcomeType>(kOutcomeTypes)[2]; }
const std::vector<Outcome::OutcomeType>& Outcome::OutcomeType::allCases() { return table<OutcomeType>(kOutcomeTypes); }

std::optional<Outcome> Outcome::make(std::optional<CitationStyle> citation, std::optional<OutcomeType> type) {
  if (!citation && !type) return std::nullopt;
  return Outcome(std::move(citation), std::move(type));
}

std::optional<Context> Context::make(std::optional<Domain> domain, std::optional<std::vector<Goal>> goals,
                                     std::optional<Audience> audience, std::optional<Style> style,
                                     std::optional<OutcomeContext> outcomeContext, std::optional<CapiDialect> dialect,
                                     std::optional<WritingIntent> writingIntent) {
  const bool saysNothing = !domain && (!goals || goals->empty()) && !audience && !style && !outcomeContext && !dialect;
  if (saysNothing) return std::nullopt;
  Context context;
  context.domain_ = std::move(domain);
  context.goals_ = std::move(goals);
  context.audience_ = std::move(audience);
  context.style_ = std::move(style);
  context.outcomeContext_ = std::move(outcomeContext);
  context.dialect_ = dialect;
  context.writingIntent_ = writingIntent;
  return context;
}

// ---- JSON of the word types: one string, taken whole.

void to_json(nlohmann::json& json, const Context::Domain& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, Context::Domain& value) { value.rawValue = detail::stringValue(json); }
void to_json(nlohmann::json& json, const Context::Goal& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, Context::Goal& value) { value.rawValue = detail::stringValue(json); }
void to_json(nlohmann::json& json, const Context::Audience& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, Context::Audience& value) { value.rawValue = detail::stringValue(json); }
void to_json(nlohmann::json& json, const Context::Style& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, Context::Style& value) { value.rawValue = detail::stringValue(json); }
void to_json(nlohmann::json& json, const Outcome::CitationStyle& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, Outcome::CitationStyle& value) {
  value.rawValue = detail::stringValue(json);
}
void to_json(nlohmann::json& json, const Outcome::OutcomeType& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, Outcome::OutcomeType& value) { value.rawValue = detail::stringValue(json); }

// ---- JSON of the records.

void to_json(nlohmann::json& json, const Outcome& value) {
  json = nlohmann::json::object();
  if (value.citation()) json["citation"] = *value.citation();
  if (value.type()) json["type"] = *value.type();
}

void from_json(const nlohmann::json& json, Outcome& value) {
  detail::requireObject(json, {});
  Outcome decoded;
  decoded.citation_ = detail::optionalMember<Outcome::CitationStyle>(json, "citation");
  decoded.type_ = detail::optionalMember<Outcome::OutcomeType>(json, "type");
  value = std::move(decoded);
}

void to_json(nlohmann::json& json, const Context& value) {
  json = nlohmann::json::object();
  if (value.domain()) json["domain"] = *value.domain();
  if (value.goals()) {
    auto& goals = json["goals"] = nlohmann::json::array();
    for (const auto& goal : *value.goals()) goals.push_back(goal.rawValue);
  }
  if (value.audience()) json["audience"] = *value.audience();
  if (value.style()) json["style"] = *value.style();
  if (value.outcomeContext()) json["outcomeContext"] = *value.outcomeContext();
  if (value.dialect()) json["dialect"] = *value.dialect();
  if (value.writingIntent()) json["writingIntent"] = *value.writingIntent();
}

void from_json(const nlohmann::json& json, Context& value) {
  detail::requireObject(json, {});
  Context decoded;
  decoded.domain_ = detail::optionalMember<Context::Domain>(json, "domain");
  if (const auto goals = json.find("goals"); goals != json.end() && !goals->is_null()) {
    if (!goals->is_array()) detail::throwTypeMismatch("Array<Goal>", *goals, {"goals"});
    std::vector<Context::Goal> list;
    for (std::size_t index = 0; index < goals->size(); ++index) {
      const auto& element = (*goals)[index];
      if (!element.is_string())
        detail::throwTypeMismatch("String", element, {"goals", "Index " + std::to_string(index)});
      list.push_back(Context::Goal{element.get<std::string>()});
    }
    decoded.goals_ = std::move(list);
  }
  decoded.audience_ = detail::optionalMember<Context::Audience>(json, "audience");
  decoded.style_ = detail::optionalMember<Context::Style>(json, "style");
  decoded.outcomeContext_ = detail::optionalMember<Outcome>(json, "outcomeContext");
  decoded.dialect_ = detail::optionalMember<CapiDialect>(json, "dialect");
  decoded.writingIntent_ = detail::optionalMember<WritingIntent>(json, "writingIntent");
  value = std::move(decoded);
}

std::size_t hashValue(const Context& context) {
  std::size_t seed = 0;
  combineOptionalWord(seed, context.domain());
  combine(seed, context.goals() ? 1 : 0);
  if (context.goals()) {
    combine(seed, context.goals()->size());
    for (const auto& goal : *context.goals()) combine(seed, std::hash<std::string>()(goal.rawValue));
  }
  combineOptionalWord(seed, context.audience());
  combineOptionalWord(seed, context.style());
  combine(seed, context.outcomeContext() ? 1 : 0);
  if (context.outcomeContext()) {
    combineOptionalWord(seed, context.outcomeContext()->citation());
    combineOptionalWord(seed, context.outcomeContext()->type());
  }
  combine(seed, context.dialect() ? 1 + static_cast<std::size_t>(rawValue(*context.dialect())) : 0);
  combine(seed, context.writingIntent() ? 1 + std::hash<std::string>()(rawValue(*context.writingIntent())) : 0);
  return seed;
}

}  // namespace lx::coremodel
