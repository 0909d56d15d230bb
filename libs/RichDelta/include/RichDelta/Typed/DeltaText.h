#pragma once

// GenericDeltaText: a document delta (inserts only) seen as a list of chunks, pieces of text
// or embedded objects, each with its attributes.
//
// Guarantees:
// - One chunk per operation of the delta, in order; nothing merged or split. The delta is
//   kept unchanged.
// - A delta holding a delete or a retain gives ConversionError::invalidOperation, from make()
//   and from JSON reading alike; no text is made.
// - A value: copies share the (immutable) chunk list and are cheap.
//
//   auto text = DeltaText::make(Delta::withInsert(u"ab", bold));
//   text.get().text();    // u"ab"
//
// The builder is in "RichDelta/Typed/DeltaTextBuilder.h", the scanner in
// "RichDelta/Typed/DeltaTextScanner.h".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Character.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Delta.h"

namespace lx::delta {

// Why a delta cannot be seen as a text: it holds a delete or a retain.
class DeltaTextConversionError final : public foundation::CaseError {
 public:
  enum Case { invalidOperation };
  DeltaTextConversionError(Case value = invalidOperation) : CaseError(kTable, value) {}  // NOLINT

 private:
  static constexpr std::string_view kNames[] = {"invalidOperation"};
  static constexpr Table kTable{"RichDelta.GenericDeltaText.ConversionError", "GenericDeltaText.ConversionError",
                                kNames};
};

namespace detail {
// The first and the last character (extended grapheme cluster) of a text; none when empty.
[[nodiscard]] std::optional<foundation::Character> firstCharacter(std::u16string_view text);
[[nodiscard]] std::optional<foundation::Character> lastCharacter(std::u16string_view text);
}  // namespace detail

template <class Traits>
class GenericDeltaText {
 public:
  using Delta = GenericDelta<Traits>;
  using Content = GenericContent<Traits>;
  using ConversionError = DeltaTextConversionError;

  // Text or one embedded object, with optional attributes.
  class Chunk {
   public:
    // An attribute map that is present but empty is stored as none.
    Chunk(Content content, std::optional<Attributes> attributes = std::nullopt)  // NOLINT: a content is a chunk
        : content(std::move(content)), attributes(std::move(attributes)) {
      if (this->attributes && this->attributes->isEmpty()) this->attributes.reset();
    }

    // The first and the last character of the content's diffTextRepresentation (U+FFFC for
    // an embedded object); none for empty text.
    [[nodiscard]] std::optional<foundation::Character> firstCharacter() const {
      if (const auto* text = content.textValue()) return detail::firstCharacter(*text);
      return foundation::Character::unicodeObjectReplacement();
    }
    [[nodiscard]] std::optional<foundation::Character> lastCharacter() const {
      if (const auto* text = content.textValue()) return detail::lastCharacter(*text);
      return foundation::Character::unicodeObjectReplacement();
    }

    friend bool operator==(const Chunk&, const Chunk&) = default;

    Content content;
    // Stored as given when set later.
    std::optional<Attributes> attributes;
  };

  class Builder;
  class Scanner;

  // The text of the empty delta: no chunks.
  GenericDeltaText() = default;

  // The text view of a document delta: one chunk per insert, each made by Chunk's constructor
  // (so an empty attribute map reads as none in the chunk). Fails with
  // ConversionError::invalidOperation at the first delete or retain.
  [[nodiscard]] static foundation::Result<GenericDeltaText> make(Delta delta) {
    auto chunks = std::make_shared<std::vector<Chunk>>();
    chunks->reserve(delta.operations().size());
    for (const auto& operation : delta.operations()) {
      const Content* content = operation.content();
      if (!content) return ConversionError(ConversionError::invalidOperation);
      chunks->emplace_back(*content, operation.attributes());
    }
    return GenericDeltaText(std::move(delta), std::move(chunks));
  }

  [[nodiscard]] const Delta& delta() const { return delta_; }
  [[nodiscard]] const std::vector<Chunk>& chunks() const { return chunks_ ? *chunks_ : noChunks(); }

  // The chunks' texts joined, an embedded object as U+FFFC.
  [[nodiscard]] std::u16string text() const {
    std::u16string result;
    for (const Chunk& chunk : chunks()) {
      if (const auto* text = chunk.content.textValue()) {
        result += *text;
      } else {
        result += kObjectReplacementCharacter;
      }
    }
    return result;
  }
  // True when the delta has no operations.
  [[nodiscard]] bool isEmpty() const { return delta_.isEmpty(); }

  // Written exactly as the delta (compiled in the library for the standard traits).
  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
  // A delta read from the same input, then made a text: a delete or a retain fails with
  // ConversionError::invalidOperation, not with a decoding error.
  [[nodiscard]] static foundation::Result<GenericDeltaText> decode(const nlohmann::json& json,
                                                                   std::vector<std::string> codingPath = {}) {
    return make(LX_TRY(Delta::decode(json, std::move(codingPath))));
  }
  [[nodiscard]] static foundation::Result<GenericDeltaText> decode(std::string_view jsonText,
                                                                   JSONInputLimits limits = {}) {
    return make(LX_TRY(Delta::decode(jsonText, limits)));
  }

  friend bool operator==(const GenericDeltaText& a, const GenericDeltaText& b) {
    return a.delta_ == b.delta_ && a.chunks() == b.chunks();
  }

 private:
  GenericDeltaText(Delta delta, std::shared_ptr<const std::vector<Chunk>> chunks)
      : delta_(std::move(delta)), chunks_(std::move(chunks)) {}

  static const std::vector<Chunk>& noChunks() {
    static const std::vector<Chunk> empty;
    return empty;
  }
  // The shared chunk list, for scanners; never null.
  [[nodiscard]] std::shared_ptr<const std::vector<Chunk>> sharedChunks() const {
    if (chunks_) return chunks_;
    return std::make_shared<const std::vector<Chunk>>();
  }

  Delta delta_;
  std::shared_ptr<const std::vector<Chunk>> chunks_;
};

using DeltaText = GenericDeltaText<DeltaTraitsStandard>;

}  // namespace lx::delta

template <>
struct std::hash<lx::delta::DeltaTextConversionError> {
  std::size_t operator()(const lx::delta::DeltaTextConversionError&) const { return 0; }
};
