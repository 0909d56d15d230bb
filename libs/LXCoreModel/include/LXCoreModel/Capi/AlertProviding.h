#pragma once

// The small interfaces that the alert records share, with their shared implementations.
//
// - ExplanationProviding: a record with an `explanation` text in simple markup ("<p>",
//   "<br>"), and formattedExplanation(), the plain text of it.
// - MiniCardTitleProviding: a record with `title` and `minicardTitle` (simple markup "<b>",
//   "<i>", "<p>"), and miniCardTitleWithoutFormatting().
// - ExtraPropertiesProviding: a record with `extraProperties`, and isRewrite().
//
// A record adopts an interface by holding the field (as a data member or a getter of that
// name) and the method, which forwards to the shared function below. The shared functions
// are pure and never fail.
//
//   formattedExplanation("<p>One.</p><p>Two.</p>\n")    // "One.\nTwo."
//   miniCardTitleWithoutFormatting(" <b>Fix</b> <B>it</B> ")   // "Fix <B>it</B>"

#include <concepts>
#include <string>
#include <string_view>

#include "LXCoreModel/Capi/ExtraProperties.h"

namespace lx::coremodel {

namespace detail {
// Each field as a data member or as a getter of that name.
template <class T>
concept HasExplanation = requires(const T& record) { std::string_view(record.explanation); } ||
                         requires(const T& record) { std::string_view(record.explanation()); };
template <class T>
concept HasTitles = (requires(const T& record) { std::string_view(record.title); } ||
                     requires(const T& record) { std::string_view(record.title()); }) &&
                    (requires(const T& record) { std::string_view(record.minicardTitle); } ||
                     requires(const T& record) { std::string_view(record.minicardTitle()); });
template <class T>
concept HasExtraProperties =
    requires(const T& record) { static_cast<const ExtraProperties&>(record.extraProperties); } ||
    requires(const T& record) { static_cast<const ExtraProperties&>(record.extraProperties()); };
}  // namespace detail

// `explanation` trimmed of white space and line breaks at both ends; then "<p>" removed and
// "</p>", "<br>" and "<br/>" each replaced by a line feed (literal, case-sensitive, in that
// order); then trailing line breaks and white space removed.
[[nodiscard]] std::string formattedExplanation(std::string_view explanation);

// `minicardTitle` trimmed of white space and line breaks at both ends; then every "<b>",
// "</b>", "<i>", "</i>", "<p>" and "</p>" removed (literal, case-sensitive, in that order).
// Nothing is trimmed after the removals.
[[nodiscard]] std::string miniCardTitleWithoutFormatting(std::string_view minicardTitle);

// The `fullSentenceRewrite` value of the extra properties is present and true.
[[nodiscard]] bool isRewrite(const ExtraProperties& extraProperties);

template <class T>
concept ExplanationProviding = detail::HasExplanation<T> && requires(const T& record) {
  { record.formattedExplanation() } -> std::same_as<std::string>;
};

template <class T>
concept MiniCardTitleProviding = detail::HasTitles<T> && requires(const T& record) {
  { record.miniCardTitleWithoutFormatting() } -> std::same_as<std::string>;
};

template <class T>
concept ExtraPropertiesProviding = detail::HasExtraProperties<T> && requires(const T& record) {
  { record.isRewrite() } -> std::same_as<bool>;
};

}  // namespace lx::coremodel
