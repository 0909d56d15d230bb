#pragma once

// CapiDocumentContext: what the checking service is told about the document being written
// (domain, goals, audience, style, outcome, dialect, writing intent).
//
// Guarantees:
// - A value fixed at creation. make() refuses a context that says nothing (see make()); a
//   decoded context may be empty.
// - Equality and hashing go field by field in declaration order: absent differs from any
//   present value, and absent goals differ from an empty list.
// - JSON: one object; absent fields are left out when encoding; an absent key and null are
//   alike when decoding; unknown keys are ignored. The word types (Domain, Goal, ...) are
//   open: any string decodes and is kept as received. The first member that cannot be
//   decoded fails the whole context with its error (the coding path names the member).
//
//   auto context = CapiDocumentContext::make(CapiDocumentContext::Domain::email(), std::nullopt,
//                                            std::nullopt, CapiDocumentContext::Style::formal());
//   nlohmann::json(*context);   // {"domain":"mail","style":"formal"}

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/CapiDialect.h"
#include "LXCoreModel/WritingIntent.h"

namespace lx::coremodel {

class CapiDocumentContext {
 public:
  struct Domain {
    std::string rawValue;

    [[nodiscard]] static const Domain& academic();  // "academic"
    [[nodiscard]] static const Domain& business();  // "business"
    [[nodiscard]] static const Domain& general();   // "general"
    [[nodiscard]] static const Domain& email();     // "mail"
    [[nodiscard]] static const Domain& casual();    // "casual"
    [[nodiscard]] static const Domain& creative();  // "creative"
    [[nodiscard]] static const std::vector<Domain>& allCases();

    friend bool operator==(const Domain&, const Domain&) = default;
  };

  struct Goal {
    std::string rawValue;

    [[nodiscard]] static const Goal& inform();     // "inform"
    [[nodiscard]] static const Goal& describe();   // "describe"
    [[nodiscard]] static const Goal& convince();   // "convince"
    [[nodiscard]] static const Goal& tellAStory(); // "tell_a_story"
    [[nodiscard]] static const std::vector<Goal>& allCases();

    friend bool operator==(const Goal&, const Goal&) = default;
  };

  struct Audience {
    std::string rawValue;

    [[nodiscard]] static const Audience& general();        // "general"
    [[nodiscard]] static const Audience& knowledgeable();  // "knowledgeable"
    [[nodiscard]] static const Audience& expert();         // "expert"
    [[nodiscard]] static const std::vector<Audience>& allCases();

    friend bool operator==(const Audience&, const Audience&) = default;
  };

  struct Style {
    std::string rawValue;

    [[nodiscard]] static const Style& informal();  // "informal"
    [[nodiscard]] static const Style& neutral();   // "neutral"
    [[nodiscard]] static const Style& formal();    // "formal"
    [[nodiscard]] static const std::vector<Style>& allCases();

    friend bool operator==(const Style&, const Style&) = default;
  };

  class OutcomeContext {
   public:
    struct CitationStyle {
      std::string rawValue;

      [[nodiscard]] static const CitationStyle& apa();      // "apa"
      [[nodiscard]] static const CitationStyle& mla();      // "mla"
      [[nodiscard]] static const CitationStyle& chicago();  // "chicago"
      [[nodiscard]] static const CitationStyle& other();    // "other"
      [[nodiscard]] static const std::vector<CitationStyle>& allCases();

      friend bool operator==(const CitationStyle&, const CitationStyle&) = default;
    };

    struct OutcomeType {
      std::string rawValue;

      [[nodiscard]] static const OutcomeType& essay();   // "essay"
      [[nodiscard]] static const OutcomeType& report();  // "report"
      [[nodiscard]] static const OutcomeType& other();   // "other"
      [[nodiscard]] static const std::vector<OutcomeType>& allCases();

      friend bool operator==(const OutcomeType&, const OutcomeType&) = default;
    };

    // None when both are absent.
    [[nodiscard]] static std::optional<OutcomeContext> make(std::optional<CitationStyle> citation,
                                                            std::optional<OutcomeType> type);
    // Both absent: what decoding an empty object gives.
    OutcomeContext() = default;

    [[nodiscard]] const std::optional<CitationStyle>& citation() const { return citation_; }
    [[nodiscard]] const std::optional<OutcomeType>& type() const { return type_; }

    friend bool operator==(const OutcomeContext&, const OutcomeContext&) = default;

   private:
    friend void from_json(const nlohmann::json& json, OutcomeContext& context);

    OutcomeContext(std::optional<CitationStyle> citation, std::optional<OutcomeType> type)
        : citation_(std::move(citation)), type_(std::move(type)) {}

    std::optional<CitationStyle> citation_;
    std::optional<OutcomeType> type_;
  };

  // None when domain, audience, style, outcomeContext and dialect are absent and goals is
  // absent or empty; the writing intent is not looked at. Otherwise a context holding the
  // arguments unchanged (empty goals stay an empty list).
  [[nodiscard]] static std::optional<CapiDocumentContext> make(
      std::optional<Domain> domain, std::optional<std::vector<Goal>> goals, std::optional<Audience> audience,
      std::optional<Style> style, std::optional<OutcomeContext> outcomeContext = std::nullopt,
      std::optional<CapiDialect> dialect = std::nullopt, std::optional<WritingIntent> writingIntent = std::nullopt);
  // Every field absent: what decoding an empty object gives.
  CapiDocumentContext() = default;

  [[nodiscard]] const std::optional<Domain>& domain() const { return domain_; }
  [[nodiscard]] const std::optional<std::vector<Goal>>& goals() const { return goals_; }
  [[nodiscard]] const std::optional<Audience>& audience() const { return audience_; }
  [[nodiscard]] const std::optional<Style>& style() const { return style_; }
  [[nodiscard]] const std::optional<OutcomeContext>& outcomeContext() const { return outcomeContext_; }
  [[nodiscard]] const std::optional<CapiDialect>& dialect() const { return dialect_; }
  [[nodiscard]] const std::optional<WritingIntent>& writingIntent() const { return writingIntent_; }

  friend bool operator==(const CapiDocumentContext&, const CapiDocumentContext&) = default;

 private:
  friend void from_json(const nlohmann::json& json, CapiDocumentContext& context);

  std::optional<Domain> domain_;
  std::optional<std::vector<Goal>> goals_;
  std::optional<Audience> audience_;
  std::optional<Style> style_;
  std::optional<OutcomeContext> outcomeContext_;
  std::optional<CapiDialect> dialect_;
  std::optional<WritingIntent> writingIntent_;
};

void to_json(nlohmann::json& json, const CapiDocumentContext::Domain& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::Domain& value);
void to_json(nlohmann::json& json, const CapiDocumentContext::Goal& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::Goal& value);
void to_json(nlohmann::json& json, const CapiDocumentContext::Audience& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::Audience& value);
void to_json(nlohmann::json& json, const CapiDocumentContext::Style& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::Style& value);
void to_json(nlohmann::json& json, const CapiDocumentContext::OutcomeContext::CitationStyle& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::OutcomeContext::CitationStyle& value);
void to_json(nlohmann::json& json, const CapiDocumentContext::OutcomeContext::OutcomeType& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::OutcomeContext::OutcomeType& value);
void to_json(nlohmann::json& json, const CapiDocumentContext::OutcomeContext& value);
void from_json(const nlohmann::json& json, CapiDocumentContext::OutcomeContext& value);
void to_json(nlohmann::json& json, const CapiDocumentContext& value);
void from_json(const nlohmann::json& json, CapiDocumentContext& value);

// Hash of all fields in order, consistent with ==.
[[nodiscard]] std::size_t hashValue(const CapiDocumentContext& context);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::CapiDocumentContext> {
  std::size_t operator()(const lx::coremodel::CapiDocumentContext& context) const noexcept {
    return lx::coremodel::hashValue(context);
  }
};
