#pragma once

// GenericDeltaText::Builder: makes a delta text piece by piece, and can give the line feeds
// of appended text their own attributes.
//
// Guarantees:
// - Chunks are only added at the end and never merged while appending; build() and
//   buildDelta() merge neighbours by the delta's push() rule and leave the builder unchanged.
// - Appending never fails. Only appending text under applyOnce changes the strategy by
//   itself (to empty, at the first line feed).
// - A reference type owned by one caller: not copyable, no locking. Every adding operation
//   returns the builder for chaining.
//
//   DeltaText::Builder builder;
//   builder.setLineAttributesStrategy(DeltaText::Builder::LineAttributesStrategy::apply)
//       .setLineAttributes(header)
//       .append(u"Title\nbody", bold);
//   builder.build();   // "Title" (bold), "\n" (header), "body" (bold)

#include <concepts>
#include <cstddef>
#include <optional>
#include <ranges>
#include <string_view>
#include <utility>
#include <vector>

#include "RichDelta/Typed/DeltaText.h"

namespace lx::delta {

template <class Traits>
class GenericDeltaText<Traits>::Builder {
 public:
  using EmbeddedObject = typename Traits::EmbeddedObject;

  // What attributes a line feed gets when text is appended.
  enum class LineAttributesStrategy {
    none,       // text is not split at line feeds; they keep the text's attributes
    apply,      // each line feed gets lineAttributes()
    empty,      // each line feed gets no attributes
    applyOnce,  // the first line feed gets lineAttributes(); the strategy then becomes empty
  };

  // Starts with the chunks of `text` (or none), strategy none, no line attributes.
  explicit Builder(const std::optional<GenericDeltaText>& text = std::nullopt) {
    if (text) chunks_ = text->chunks();
  }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  [[nodiscard]] LineAttributesStrategy lineAttributesStrategy() const { return lineAttributesStrategy_; }
  [[nodiscard]] const std::optional<Attributes>& lineAttributes() const { return lineAttributes_; }
  [[nodiscard]] const std::vector<Chunk>& chunks() const { return chunks_; }

  Builder& setLineAttributesStrategy(LineAttributesStrategy strategy) {
    lineAttributesStrategy_ = strategy;
    return *this;
  }
  // Stored unchanged; an empty map gives line feeds no attributes.
  Builder& setLineAttributes(std::optional<Attributes> attributes) {
    lineAttributes_ = std::move(attributes);
    return *this;
  }

  // Appends text by the line-feed rule: under none one chunk (nothing for empty text);
  // otherwise the pieces between line feeds (empty ones dropped) with `attributes`, and each
  // line feed as a chunk of its own with the strategy's attributes. A carriage return stays
  // at the end of the piece before its line feed.
  Builder& append(std::u16string_view text, const std::optional<Attributes>& attributes = std::nullopt) {
    if (lineAttributesStrategy_ == LineAttributesStrategy::none) {
      if (!text.empty()) chunks_.emplace_back(Content::text(std::u16string(text)), attributes);
      return *this;
    }
    while (true) {
      const std::size_t lineFeed = text.find(u'\n');
      const std::u16string_view piece = text.substr(0, lineFeed);
      if (!piece.empty()) chunks_.emplace_back(Content::text(std::u16string(piece)), attributes);
      if (lineFeed == std::u16string_view::npos) break;
      chunks_.emplace_back(Content::text(u"\n"), nextLineFeedAttributes());
      text.remove_prefix(lineFeed + 1);
    }
    return *this;
  }
  // An embedded object, as append(content, attributes).
  Builder& append(EmbeddedObject object, std::optional<Attributes> attributes = std::nullopt) {
    return append(Chunk(Content::object(std::move(object)), std::move(attributes)));
  }
  // A chunk made of the content and attributes, appended as append(chunk).
  Builder& append(Content content, std::optional<Attributes> attributes = std::nullopt) {
    return append(Chunk(std::move(content), std::move(attributes)));
  }
  // An embedded object's chunk is added unchanged; a text chunk is appended as text with its
  // attributes.
  Builder& append(Chunk chunk) {
    if (const auto* text = chunk.content.textValue()) return append(std::u16string_view(*text), chunk.attributes);
    chunks_.push_back(std::move(chunk));
    return *this;
  }
  // Each chunk as append(chunk), in order.
  template <std::ranges::input_range Chunks>
    requires std::convertible_to<std::ranges::range_reference_t<Chunks>, Chunk>
  Builder& append(Chunks&& chunks) {
    for (auto&& chunk : chunks) append(Chunk(std::forward<decltype(chunk)>(chunk)));
    return *this;
  }

  // An insert per chunk, pushed with the delta's merge rule.
  [[nodiscard]] Delta buildDelta() const {
    Delta delta;
    for (const Chunk& chunk : chunks_) delta.push(Delta::Operation::insert(chunk.content, chunk.attributes));
    return delta;
  }
  // The text of buildDelta(): its chunks are the merged inserts.
  [[nodiscard]] GenericDeltaText build() const {
    Delta delta = buildDelta();
    auto chunks = std::make_shared<std::vector<Chunk>>();
    chunks->reserve(delta.operations().size());
    for (const auto& operation : delta.operations()) chunks->emplace_back(*operation.content(), operation.attributes());
    return GenericDeltaText(std::move(delta), std::move(chunks));
  }

 private:
  std::optional<Attributes> nextLineFeedAttributes() {
    switch (lineAttributesStrategy_) {
      case LineAttributesStrategy::apply:
        return lineAttributes_;
      case LineAttributesStrategy::applyOnce:
        lineAttributesStrategy_ = LineAttributesStrategy::empty;
        return lineAttributes_;
      case LineAttributesStrategy::none:
      case LineAttributesStrategy::empty:
        break;
    }
    return std::nullopt;
  }

  LineAttributesStrategy lineAttributesStrategy_ = LineAttributesStrategy::none;
  std::optional<Attributes> lineAttributes_;
  std::vector<Chunk> chunks_;
};

}  // namespace lx::delta
