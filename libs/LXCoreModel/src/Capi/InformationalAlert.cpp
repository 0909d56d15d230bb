#include "LXCoreModel/Capi/InformationalAlert.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "AlertSupport.h"
#include "JSONMembers.h"

namespace lx::coremodel {

using SubAlert = InformationalAlert::SubAlert;

foundation::Result<SubAlert> SubAlert::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  auto highlightText = LX_TRY(members.required("highlightText", &detail::decodeUTF16Text, "String"));
  auto transformJSON = LX_TRY(members.required<TransformJSON>("transformJson"));
  return SubAlert(std::move(highlightText), std::move(transformJSON));
}

namespace {

using Offset = foundation::UTF16Offset;

// a + b, stopping at the ends of the signed 64-bit range.
Offset saturatingSum(Offset a, Offset b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a.rawValue(), b.rawValue(), &sum)) return Offset(sum);
  return b.rawValue() < 0 ? Offset::min() : Offset::max();
}

const TransformJSON::Highlight* mainHighlight(const TransformJSON& transform) {
  for (const auto& highlight : transform.highlights) {
    if (highlight.isMain()) return &highlight;
  }
  return nullptr;
}

}  // namespace

Offset SubAlert::highlightBegin() const {
  const auto* main = mainHighlight(transformJSON_);
  return main ? saturatingSum(transformJSON_.context.begin, main->begin) : transformJSON_.context.begin;
}

Offset SubAlert::highlightEnd() const {
  const auto* main = mainHighlight(transformJSON_);
  if (main == nullptr) return transformJSON_.context.begin;
  return std::max(highlightBegin(), saturatingSum(transformJSON_.context.begin, main->end));
}

InformationalAlert::InformationalAlert(std::int64_t id, std::int64_t rev, std::string title, std::string details,
                                       std::string examples, std::optional<std::string> todo, std::string explanation,
                                       std::string minicardTitle, AlertPname pname, std::optional<Inline> inlineValue,
                                       CardLayout cardLayout, std::string categoryHuman,
                                       ExtraProperties extraProperties, std::optional<std::u16string> highlightText,
                                       std::optional<TransformJSON> transformJSON,
                                       std::optional<std::vector<SubAlert>> subalertsIfPresent)
    : id_(id),
      rev_(rev),
      title_(std::move(title)),
      details_(std::move(details)),
      examples_(std::move(examples)),
      todo_(std::move(todo)),
      explanation_(std::move(explanation)),
      minicardTitle_(std::move(minicardTitle)),
      pname_(std::move(pname)),
      inlineValue_(inlineValue),
      cardLayout_(std::move(cardLayout)),
      categoryHuman_(std::move(categoryHuman)),
      extraProperties_(std::move(extraProperties)),
      highlightText_(std::move(highlightText)),
      transformJSON_(std::move(transformJSON)),
      subalertsIfPresent_(std::move(subalertsIfPresent)) {}

foundation::Result<InformationalAlert> InformationalAlert::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  // The service's key order, which differs from the field order in minicardTitle/explanation
  // and in "extra_properties" coming last.
  auto id = LX_TRY(members.required<std::int64_t>("id"));
  auto rev = LX_TRY(members.required<std::int64_t>("rev"));
  auto title = LX_TRY(members.required<std::string>("title"));
  auto details = LX_TRY(members.required<std::string>("details"));
  auto examples = LX_TRY(members.required<std::string>("examples"));
  auto todo = LX_TRY(members.optional<std::string>("todo"));
  auto minicardTitle = LX_TRY(members.required<std::string>("minicardTitle"));
  auto explanation = LX_TRY(members.required<std::string>("explanation"));
  auto pname = LX_TRY(members.required<AlertPname>("pname"));
  auto inlineValue = LX_TRY(members.optional("inline", &decodeAlertInline));
  auto cardLayout = LX_TRY(members.required<CardLayout>("cardLayout"));
  auto categoryHuman = LX_TRY(members.required<std::string>("categoryHuman"));
  auto highlightText = LX_TRY(members.optional("highlightText", &detail::decodeUTF16Text));
  auto transformJSON = LX_TRY(members.optional<TransformJSON>("transformJson"));
  auto subalerts = LX_TRY(members.optional<std::vector<SubAlert>>("subalerts"));
  auto extraProperties = LX_TRY(members.required<ExtraProperties>("extra_properties"));
  return InformationalAlert(id, rev, std::move(title), std::move(details), std::move(examples), std::move(todo),
                            std::move(explanation), std::move(minicardTitle), std::move(pname), inlineValue,
                            std::move(cardLayout), std::move(categoryHuman), std::move(extraProperties),
                            std::move(highlightText), std::move(transformJSON), std::move(subalerts));
}

const std::unordered_set<AlertPname>& InformationalAlert::pnames() {
  static const std::unordered_set<AlertPname> names{AlertPname::ethicalAIStandWithUkraine(),
                                             AlertPname::ethicalAISuicideIdeation(),
                                             AlertPname::citationDetection()};
  return names;
}

std::vector<SubAlert> InformationalAlert::subalerts() const {
  if (subalertsIfPresent_) return *subalertsIfPresent_;
  if (highlightText_ && transformJSON_) return {SubAlert(*highlightText_, *transformJSON_)};
  return {};
}

void InformationalAlert::setSubalerts(std::vector<SubAlert> subalerts) {
  highlightText_.reset();
  transformJSON_.reset();
  subalertsIfPresent_ = std::move(subalerts);
}

void InformationalAlert::modifySubalerts(const std::function<void(std::vector<SubAlert>&)>& change) {
  std::vector<SubAlert> spans = subalerts();
  change(spans);
  setSubalerts(std::move(spans));
}

std::optional<InformationalAlert> InformationalAlert::transforming(const delta::Delta& change) const {
  std::vector<SubAlert> kept;
  for (const auto& subAlert : subalerts()) {
    if (auto moved = transformed(subAlert, change)) kept.push_back(*std::move(moved));
  }
  if (kept.empty()) return std::nullopt;
  InformationalAlert card = *this;
  card.setSubalerts(std::move(kept));
  return card;
}

bool InformationalAlert::isEthicalAIStandWithUkraineAlert() const {
  return pname_ == AlertPname::ethicalAIStandWithUkraine() && extraProperties_.ethicalAIExternalLink.has_value();
}

bool InformationalAlert::isEthicalAISuicideIdeationAlert() const {
  return pname_ == AlertPname::ethicalAISuicideIdeation() && extraProperties_.ethicalAIExternalLink.has_value();
}

bool InformationalAlert::isCitationDetectionAlert() const { return pname_ == AlertPname::citationDetection(); }

bool InformationalAlert::canBeReported() const { return extraProperties_.ethicalAIIsFlaggable == true; }

std::string InformationalAlert::formattedExplanation() const {
  return coremodel::formattedExplanation(explanation_);
}

std::size_t hashValue(const SubAlert& subAlert) {
  detail::FieldHasher hasher;
  hasher.add(subAlert.highlightText());
  hasher.add(subAlert.transformJSON());
  return hasher.value();
}

std::size_t hashValue(const InformationalAlert& alert) {
  detail::FieldHasher hasher;
  hasher.add(alert.id());
  hasher.add(alert.rev());
  hasher.add(alert.title());
  hasher.add(alert.details());
  hasher.add(alert.examples());
  hasher.add(alert.todo());
  hasher.add(alert.explanation());
  hasher.add(alert.minicardTitle());
  hasher.add(alert.pname());
  hasher.add(alert.inline_());
  hasher.add(alert.cardLayout());
  hasher.add(alert.categoryHuman());
  hasher.add(alert.extraProperties());
  hasher.add(alert.highlightText());
  hasher.add(alert.transformJSON());
  hasher.add(alert.subalertsIfPresent());
  return hasher.value();
}

}  // namespace lx::coremodel
