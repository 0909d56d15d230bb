#include "LXCoreModel/Capi/TextStats.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "LXFoundation/Tasks/Protected.h"

namespace lx::coremodel {

using foundation::Duration;
using foundation::Result;
using foundation::TimeInterval;

namespace {

foundation::Protected<TextStats>& emptyTextStats() {
  static foundation::Protected<TextStats> value;
  return value;
}

}  // namespace

const TextInfo& TextInfo::empty() {
  static const TextInfo value;
  return value;
}

TimeInterval TextInfo::readingTime() const { return Duration::seconds(wordsCount / 4); }
TimeInterval TextInfo::speakingTime() const { return Duration::seconds(wordsCount / 2); }

Result<TextInfo> TextInfo::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  TextInfo info;
  info.id = LX_TRY(members.required<std::int64_t>("id"));
  info.sessionIdentifier = LX_TRY(members.required<std::int64_t>("sid"));
  info.revision = LX_TRY(members.required<std::int64_t>("rev"));
  info.wordsCount = LX_TRY(members.required<std::int64_t>("wordsCount"));
  info.charsCount = LX_TRY(members.required<std::int64_t>("charsCount"));
  info.readabilityScore = LX_TRY(members.required<double>("readabilityScore"));
  info.messages = LX_TRY((members.optional<std::map<std::string, std::string>>("messages")));
  return info;
}

void to_json(nlohmann::json& json, const TextInfo& info) {
  json = nlohmann::json{{"id", info.id},
                        {"sid", info.sessionIdentifier},
                        {"rev", info.revision},
                        {"wordsCount", info.wordsCount},
                        {"charsCount", info.charsCount},
                        {"readabilityScore", info.readabilityScore}};
  if (info.messages) json["messages"] = *info.messages;
}

TextStats TextStats::empty() { return emptyTextStats().wrappedValue(); }
void TextStats::setEmpty(TextStats value) { emptyTextStats().setWrappedValue(std::move(value)); }

TimeInterval TextStats::readingTime() const { return Duration::seconds(words / 4); }
TimeInterval TextStats::speakingTime() const { return Duration::seconds(words / 2); }

Result<TextStats> TextStats::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  TextStats stats;
  stats.id = LX_TRY(members.required<std::int64_t>("id"));
  stats.words = LX_TRY(members.required<std::int64_t>("words"));
  stats.chars = LX_TRY(members.required<std::int64_t>("chars"));
  stats.sentences = LX_TRY(members.required<std::int64_t>("sentences"));
  stats.uniqueWords = LX_TRY(members.required<double>("uniqueWords"));
  stats.uniqueWordsIndex = LX_TRY(members.required<double>("uniqueWordsIndex"));
  stats.rareWords = LX_TRY(members.required<double>("rareWords"));
  stats.rareWordsIndex = LX_TRY(members.required<double>("rareWordsIndex"));
  stats.wordLength = LX_TRY(members.required<double>("wordLength"));
  stats.wordLengthIndex = LX_TRY(members.required<double>("wordLengthIndex"));
  stats.sentenceLength = LX_TRY(members.required<double>("sentenceLength"));
  stats.sentenceLengthIndex = LX_TRY(members.required<double>("sentenceLengthIndex"));
  stats.readabilityScore = LX_TRY(members.required<double>("readabilityScore"));
  stats.readabilityDescription = LX_TRY(members.required<std::string>("readabilityDescription"));
  return stats;
}

void to_json(nlohmann::json& json, const TextStats& stats) {
  json = nlohmann::json{{"id", stats.id},
                        {"words", stats.words},
                        {"chars", stats.chars},
                        {"sentences", stats.sentences},
                        {"uniqueWords", stats.uniqueWords},
                        {"uniqueWordsIndex", stats.uniqueWordsIndex},
                        {"rareWords", stats.rareWords},
                        {"rareWordsIndex", stats.rareWordsIndex},
                        {"wordLength", stats.wordLength},
                        {"wordLengthIndex", stats.wordLengthIndex},
                        {"sentenceLength", stats.sentenceLength},
                        {"sentenceLengthIndex", stats.sentenceLengthIndex},
                        {"readabilityScore", stats.readabilityScore},
                        {"readabilityDescription", stats.readabilityDescription}};
}

}  // namespace lx::coremodel
