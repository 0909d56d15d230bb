#pragma once

// One delta operation (insert, delete or retain) and the content an insert carries (text or
// one embedded object), generic over the traits that choose the embedded object type.
//
// Guarantees:
// - Lengths count UTF-16 code units; an embedded object counts 1.
// - Texts compare by code units, so equal operations always have equal lengths.
// - Attributes are optional on every case; an absent map and an empty map are different.
// - Plain values, safe to copy between threads.
//
// JSON coding lives in "RichDelta/DeltaCoding.h" (instantiated for the standard traits).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Attributes.h"

namespace lx::delta {

using IndexOffset = foundation::UTF16Offset;

// The text that stands for an embedded object in plain-text views: U+FFFC.
inline constexpr char16_t kObjectReplacementCharacter = u'\uFFFC';

// True when the text holds no unpaired surrogate.
[[nodiscard]] bool isWellFormedUTF16(std::u16string_view text);

// What an embedded object type provides: equality, hashing and JSON coding.
template <class T>
concept Embeddable = std::equality_comparable<T> && requires(const T& object, const nlohmann::json& json,
                                                             std::vector<std::string> path) {
  { std::hash<T>()(object) } -> std::convertible_to<std::size_t>;
  { object.encode() } -> std::same_as<foundation::Result<nlohmann::json>>;
  { T::decode(json, path) } -> std::same_as<foundation::Result<T>>;
};

// Traits choose the embedded object type.
template <class T>
concept DeltaTraits = Embeddable<typename T::EmbeddedObject>;

// The standard traits: an embedded object is an image or a video given by URL.
struct DeltaTraitsStandard {
  class EmbeddedObject {
   public:
    enum class Kind { image, video };

    [[nodiscard]] static EmbeddedObject image(platform::foundation::URL url) { return {Kind::image, std::move(url)}; }
    [[nodiscard]] static EmbeddedObject video(platform::foundation::URL url) { return {Kind::video, std::move(url)}; }

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const platform::foundation::URL& url() const { return url_; }
    // The URL's text, whatever the kind.
    [[nodiscard]] std::string debugDescription() const { return url_.absoluteString(); }

    // {"image": "<url>"} or {"video": "<url>"}.
    [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
    [[nodiscard]] static foundation::Result<EmbeddedObject> decode(const nlohmann::json& json,
                                                                   std::vector<std::string> codingPath = {});

    friend bool operator==(const EmbeddedObject&, const EmbeddedObject&) = default;

   private:
    EmbeddedObject(Kind kind, platform::foundation::URL url) : kind_(kind), url_(std::move(url)) {}
    Kind kind_;
    platform::foundation::URL url_;
  };
};

enum class OperationType { insert, delete_, retain };

template <class Traits>
class GenericDelta;

// The content of an insert: text (UTF-16) or one embedded object.
template <class Traits>
class GenericContent {
 public:
  using EmbeddedObject = typename Traits::EmbeddedObject;

  [[nodiscard]] static GenericContent text(std::u16string value) { return GenericContent(std::move(value)); }
  [[nodiscard]] static GenericContent object(EmbeddedObject value) { return GenericContent(std::move(value)); }

  [[nodiscard]] bool isText() const { return value_.index() == 0; }
  // The text, or null for an object.
  [[nodiscard]] const std::u16string* textValue() const { return std::get_if<0>(&value_); }
  // The object, or null for text.
  [[nodiscard]] const EmbeddedObject* objectValue() const { return std::get_if<1>(&value_); }

  // UTF-16 code units of a text; 1 for an object.
  [[nodiscard]] IndexOffset length() const {
    if (const auto* text = textValue()) return IndexOffset(static_cast<std::int64_t>(text->size()));
    return IndexOffset(1);
  }
  // The text itself, or U+FFFC for an object.
  [[nodiscard]] std::u16string diffTextRepresentation() const {
    if (const auto* text = textValue()) return *text;
    return std::u16string(1, kObjectReplacementCharacter);
  }

  // A quoted, escaped text, or the object's debug text.
  [[nodiscard]] std::string debugDescription() const;

  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
  [[nodiscard]] static foundation::Result<GenericContent> decode(const nlohmann::json& json,
                                                                 std::vector<std::string> codingPath = {});

  friend bool operator==(const GenericContent&, const GenericContent&) = default;

 private:
  friend class GenericDelta<Traits>;
  explicit GenericContent(std::u16string text) : value_(std::in_place_index<0>, std::move(text)) {}
  explicit GenericContent(EmbeddedObject object) : value_(std::in_place_index<1>, std::move(object)) {}
  std::variant<std::u16string, EmbeddedObject> value_;
};

// One operation: insert content, delete a count of units, or retain a count of units.
template <class Traits>
class GenericOperation {
 public:
  using Content = GenericContent<Traits>;

  [[nodiscard]] static GenericOperation insert(Content content, std::optional<Attributes> attributes = std::nullopt) {
    return GenericOperation(std::move(content), std::move(attributes));
  }
  [[nodiscard]] static GenericOperation delete_(IndexOffset count, std::optional<Attributes> attributes = std::nullopt) {
    return GenericOperation(OperationType::delete_, std::nullopt, count, std::move(attributes));
  }
  [[nodiscard]] static GenericOperation retain(IndexOffset count, std::optional<Attributes> attributes = std::nullopt) {
    return GenericOperation(OperationType::retain, std::nullopt, count, std::move(attributes));
  }

  [[nodiscard]] OperationType type() const { return type_; }
  [[nodiscard]] bool isInsert() const { return type_ == OperationType::insert; }
  [[nodiscard]] bool isDelete() const { return type_ == OperationType::delete_; }
  [[nodiscard]] bool isRetain() const { return type_ == OperationType::retain; }
  [[nodiscard]] const std::optional<Attributes>& attributes() const { return attributes_; }
  // The content of an insert; null for a delete or retain.
  [[nodiscard]] const Content* content() const { return content_ ? &*content_ : nullptr; }
  // The text of a text insert; null otherwise.
  [[nodiscard]] const std::u16string* text() const { return content_ ? content_->textValue() : nullptr; }
  // The stored count of a delete or retain (0 for an insert).
  [[nodiscard]] IndexOffset count() const { return count_; }
  // The content's length for an insert, the count otherwise.
  [[nodiscard]] IndexOffset length() const { return content_ ? content_->length() : count_; }

  // "{ insert: \"ab\" | nil", "delete 3", "retain 5 | nil".
  [[nodiscard]] std::string debugDescription() const;

  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
  // The four operation-specific failures are data-corruption errors: "Operation type is not
  // specified", "Ambiguous operation type", and the embedded object's two.
  [[nodiscard]] static foundation::Result<GenericOperation> decode(const nlohmann::json& json,
                                                                   std::vector<std::string> codingPath = {});

  friend bool operator==(const GenericOperation&, const GenericOperation&) = default;

 private:
  friend class GenericDelta<Traits>;
  GenericOperation(OperationType type, std::optional<Content> content, IndexOffset count,
                   std::optional<Attributes> attributes)
      : type_(type), content_(std::move(content)), count_(count), attributes_(std::move(attributes)) {}
  GenericOperation(Content&& content, std::optional<Attributes>&& attributes)
      : type_(OperationType::insert), content_(std::in_place, std::move(content)), attributes_(std::move(attributes)) {}

  OperationType type_;
  std::optional<Content> content_;
  IndexOffset count_;
  std::optional<Attributes> attributes_;
};

namespace detail {
// The text between double quotes, with quote, backslash and control characters escaped.
[[nodiscard]] std::string quotedDebugText(std::u16string_view text);
}  // namespace detail

template <class Traits>
std::string GenericContent<Traits>::debugDescription() const {
  if (const auto* text = textValue()) return detail::quotedDebugText(*text);
  return objectValue()->debugDescription();
}

template <class Traits>
std::string GenericOperation<Traits>::debugDescription() const {
  auto attributesText = [&] { return attributes_ ? attributes_->debugDescription() : std::string("nil"); };
  switch (type_) {
    case OperationType::insert:
      return "{ insert: " + content_->debugDescription() + " | " + attributesText() + " }";
    case OperationType::delete_:
      return "delete " + count_.description() + (attributes_ ? " | " + attributes_->debugDescription() : "");
    case OperationType::retain:
      return "retain " + count_.description() + " | " + attributesText();
  }
  return {};
}

using Content = GenericContent<DeltaTraitsStandard>;
using Operation = GenericOperation<DeltaTraitsStandard>;

}  // namespace lx::delta

template <>
struct std::hash<lx::delta::DeltaTraitsStandard::EmbeddedObject> {
  std::size_t operator()(const lx::delta::DeltaTraitsStandard::EmbeddedObject& object) const {
    return lx::delta::detail::hashCombine(static_cast<std::size_t>(object.kind()),
                                          std::hash<std::string>()(object.url().absoluteString()));
  }
};

template <class Traits>
struct std::hash<lx::delta::GenericContent<Traits>> {
  std::size_t operator()(const lx::delta::GenericContent<Traits>& content) const {
    if (const auto* text = content.textValue()) {
      return lx::delta::detail::hashCombine(0, std::hash<std::u16string>()(*text));
    }
    return lx::delta::detail::hashCombine(1, std::hash<typename Traits::EmbeddedObject>()(*content.objectValue()));
  }
};

template <class Traits>
struct std::hash<lx::delta::GenericOperation<Traits>> {
  std::size_t operator()(const lx::delta::GenericOperation<Traits>& operation) const {
    using lx::delta::detail::hashCombine;
    std::size_t seed = hashCombine(0, static_cast<std::size_t>(operation.type()));
    if (const auto* content = operation.content()) {
      seed = hashCombine(seed, std::hash<lx::delta::GenericContent<Traits>>()(*content));
    } else {
      seed = hashCombine(seed, std::hash<std::int64_t>()(operation.count().rawValue()));
    }
    if (!operation.attributes()) return hashCombine(seed, 0);
    return hashCombine(hashCombine(seed, 1), std::hash<lx::delta::Attributes>()(*operation.attributes()));
  }
};
