#include "LXCoreModel/Capi/AlertProviding.h"

#include "LXFoundation/FoundationExtensions/StringUtilities.h"

namespace lx::coremodel {

namespace {

// Every occurrence of `target` (not empty) replaced, left to right, without rescanning
// the replacement.
void replaceAll(std::string& text, std::string_view target, std::string_view replacement) {
  std::string result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t found = text.find(target); found != std::string::npos; found = text.find(target, from)) {
    result.append(text, from, found - from);
    result.append(replacement);
    from = found + target.size();
  }
  if (from == 0) return;
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

std::string trimmedAtBothEnds(std::string_view text) {
  return foundation::trimmingRightNewlinesAndWhitespaces(foundation::trimmingLeftNewlinesAndWhitespaces(text));
}

}  // namespace

std::string formattedExplanation(std::string_view explanation) {
  std::string text = trimmedAtBothEnds(explanation);
  replaceAll(text, "<p>", "");
  replaceAll(text, "</p>", "\n");
  replaceAll(text, "<br>", "\n");
  replaceAll(text, "<br/>", "\n");
  return foundation::trimmingRightNewlinesAndWhitespaces(text);
}

std::string miniCardTitleWithoutFormatting(std::string_view minicardTitle) {
  std::string text = trimmedAtBothEnds(minicardTitle);
  for (std::string_view tag : {"<b>", "</b>", "<i>", "</i>", "<p>", "</p>"}) replaceAll(text, tag, "");
  return text;
}

bool isRewrite(const ExtraProperties& extraProperties) { return extraProperties.fullSentenceRewrite == true; }

}  // namespace lx::coremodel
