#pragma once

// UserText: text the user typed, whose description hides it outside developer builds, so
// that putting it into a log message or a report cannot leak it.
//
// Guarantees:
// - description() is the text itself only when the build environment is simulator or
//   debug; in every other build it is "<private>". Logger messages use description().
// - Equality and hashing use the text in every build.
//
//   UserText draft = document.text();
//   logger.info([&] { return Logger::Message("Draft: ", draft); });  // "<private>" in release

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

struct UserText {
  std::string value;

  UserText(std::string text) : value(std::move(text)) {}       // NOLINT(google-explicit-constructor)
  UserText(const char* text) : value(text) {}                 // NOLINT(google-explicit-constructor)
  UserText(std::string_view text) : value(text) {}            // NOLINT(google-explicit-constructor)

  // The pieces joined, each by its default text (as a log message writes it).
  template <class... Pieces>
  [[nodiscard]] static UserText interpolating(const Pieces&... pieces) {
    std::string text;
    (text.append(Logger::Message::StringInterpolation::textOf(pieces)), ...);
    return UserText(std::move(text));
  }

  // None for none, otherwise the text.
  template <class Text>
    requires std::convertible_to<const Text&, std::string_view>
  [[nodiscard]] static std::optional<UserText> fromOptional(const std::optional<Text>& text) {
    if (!text) return std::nullopt;
    return UserText(std::string_view(*text));
  }

  // The text in simulator and debug builds, "<private>" otherwise.
  [[nodiscard]] std::string description() const { return description(RuntimeInfo::environment()); }
  [[nodiscard]] std::string description(RuntimeInfo::Environment environment) const;

  UserText& operator+=(const UserText& other) {
    value += other.value;
    return *this;
  }
  UserText& operator+=(std::string_view text) {
    value += text;
    return *this;
  }
  UserText& operator+=(const std::string& text) { return *this += std::string_view(text); }
  UserText& operator+=(const char* text) { return *this += std::string_view(text); }

  friend bool operator==(const UserText&, const UserText&) = default;
};

}  // namespace lx::foundation

template <>
struct std::hash<lx::foundation::UserText> {
  std::size_t operator()(const lx::foundation::UserText& text) const noexcept {
    return std::hash<std::string>()(text.value);
  }
};
