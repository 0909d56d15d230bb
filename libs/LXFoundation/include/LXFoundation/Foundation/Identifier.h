#pragma once

// Identifier<Tag>: a text identifier whose type says what it identifies. Identifiers of two
// tags are different types even with equal text; the tag is never stored.
//
// Guarantees: compared, ordered and hashed by the text; coded in JSON as a bare string.
// Decoding anything but a string fails with the JSON library's type_error.
//
//   struct UserTag {};
//   using UserID = Identifier<UserTag>;
//   UserID id("abc");   // JSON: "abc"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {

template <class Tag>
class Identifier {
 public:
  explicit Identifier(std::string rawValue) : rawValue_(std::move(rawValue)) {}
  // The empty identifier, for records that JSON decoding fills in after making them.
  Identifier() = default;

  [[nodiscard]] const std::string& rawValue() const { return rawValue_; }

  friend bool operator==(const Identifier&, const Identifier&) = default;
  friend auto operator<=>(const Identifier&, const Identifier&) = default;

 private:
  std::string rawValue_;
};

namespace detail {
// The text of a JSON string; throws nlohmann::json::type_error for anything else.
[[nodiscard]] std::string identifierRawValue(const nlohmann::json& json);
void encodeIdentifier(nlohmann::json& json, const std::string& rawValue);
}  // namespace detail

template <class Tag>
void to_json(nlohmann::json& json, const Identifier<Tag>& identifier) {
  detail::encodeIdentifier(json, identifier.rawValue());
}

template <class Tag>
void from_json(const nlohmann::json& json, Identifier<Tag>& identifier) {
  identifier = Identifier<Tag>(detail::identifierRawValue(json));
}

}  // namespace lx::foundation

template <class Tag>
struct std::hash<lx::foundation::Identifier<Tag>> {
  std::size_t operator()(const lx::foundation::Identifier<Tag>& identifier) const noexcept {
    return std::hash<std::string>()(identifier.rawValue());
  }
};
