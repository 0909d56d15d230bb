#pragma once

// Attributes: the formatting of a stretch of text in a delta, a map from a fixed catalogue of
// eleven keys to typed attribute values.
//
// Guarantees:
// - A missing entry leaves a formatting alone; an entry whose value is absent (JSON null)
//   removes it. An absent set (std::optional<Attributes> without value) differs from an empty
//   one.
// - Plain values: copies are independent; nothing changes a set except the writers below.
//   Copies share their entries until one of them is written (copy on write), so copying a set
//   allocates nothing; a shared set is only read, so copies may go to other threads.
// - JSON: an object with one member per entry, null for absent values. Decoding is lenient
//   for "header"/"indent" (integer texts) and fails with a DecodingError carrying the coding
//   path on a value of the wrong kind; unknown members are ignored.
//
//   Attributes set = Attributes::make({.bold = true, .link = "https://a.example"});
//   set.isBold();                 // true
//   set.encode();                 // {"bold":true,"link":"https://a.example"}

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::delta {

class Attributes {
 public:
  enum class AttributeKey {
    header,
    bold,
    italic,
    underline,
    code,
    codeBlock,
    link,
    list,
    indent,
    knowledgeHubTerm,
    alertTransformJSONType,
  };
  enum class ListType { bullet, dashed, ordered };
  enum class AlertTransformJSONType { main, important };

  // One attribute: its kind (the key it belongs under) and an optional value of the kind's type.
  class Attribute {
   public:
    using Value = std::variant<std::int64_t, bool, std::string, ListType, AlertTransformJSONType>;

    [[nodiscard]] static Attribute header(std::optional<std::int64_t> value);
    [[nodiscard]] static Attribute bold(std::optional<bool> value);
    [[nodiscard]] static Attribute italic(std::optional<bool> value);
    [[nodiscard]] static Attribute underline(std::optional<bool> value);
    [[nodiscard]] static Attribute code(std::optional<bool> value);
    [[nodiscard]] static Attribute codeBlock(std::optional<bool> value);
    [[nodiscard]] static Attribute link(std::optional<std::string> value);
    [[nodiscard]] static Attribute list(std::optional<ListType> value);
    [[nodiscard]] static Attribute indent(std::optional<std::int64_t> value);
    [[nodiscard]] static Attribute knowledgeHubTerm(std::optional<bool> value);
    [[nodiscard]] static Attribute alertTransformJSONType(std::optional<AlertTransformJSONType> value);

    // The kind, which is also the key the attribute is stored under.
    [[nodiscard]] AttributeKey kind() const { return kind_; }
    [[nodiscard]] const std::optional<Value>& value() const { return value_; }
    // True for header, code-block, list and indent, whatever their value.
    [[nodiscard]] bool isLineAttribute() const;

    // "bold: true", "link: nil", "type: main".
    [[nodiscard]] std::string debugDescription() const;
    // The bare value: a JSON scalar, or null when absent.
    [[nodiscard]] nlohmann::json encode() const;

    friend bool operator==(const Attribute&, const Attribute&) = default;

   private:
    friend class Attributes;
    Attribute(AttributeKey kind, std::optional<Value> value) : kind_(kind), value_(std::move(value)) {}
    AttributeKey kind_;
    std::optional<Value> value_;
  };

  // The members of the memberwise constructor; each present value adds its entry.
  struct Values {
    std::optional<std::int64_t> header;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> code;
    std::optional<bool> codeBlock;
    std::optional<std::string> link;
    std::optional<ListType> list;
    std::optional<std::int64_t> indent;
    std::optional<bool> knowledgeHubTerm;
    std::optional<AlertTransformJSONType> alertTransformJSONType;
  };

  // The empty set.
  Attributes() = default;
  Attributes(const Attributes& other) noexcept : shared_(other.shared_) { retainShared(); }
  Attributes(Attributes&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  Attributes& operator=(const Attributes& other) noexcept {
    if (shared_ != other.shared_) {
      Shared* old = std::exchange(shared_, other.shared_);
      retainShared();
      if (old) releaseShared(old);
    }
    return *this;
  }
  Attributes& operator=(Attributes&& other) noexcept {
    if (this != &other) {
      Shared* old = std::exchange(shared_, std::exchange(other.shared_, nullptr));
      if (old) releaseShared(old);
    }
    return *this;
  }
  ~Attributes() {
    if (shared_) releaseShared(shared_);
  }
  // One entry per attribute, keyed by kind; a later attribute of a kind replaces an earlier one.
  explicit Attributes(std::span<const Attribute> attributes);
  Attributes(std::initializer_list<Attribute> attributes)  // NOLINT: a list literal builds a set
      : Attributes(std::span<const Attribute>(attributes.begin(), attributes.size())) {}
  // The memberwise constructor: never stores an absent value.
  [[nodiscard]] static Attributes make(const Values& values);

  [[nodiscard]] const std::map<AttributeKey, Attribute>& attributes() const {
    return shared_ ? shared_->entries : emptyEntries();
  }
  [[nodiscard]] bool isEmpty() const { return !shared_ || shared_->entries.empty(); }
  [[nodiscard]] std::size_t count() const { return shared_ ? shared_->entries.size() : 0; }
  // True when the two sets share their entries (then they are equal).
  [[nodiscard]] bool sharesEntriesWith(const Attributes& other) const { return shared_ == other.shared_; }
  // The keys that have an entry, and those whose entry holds an absent value, as bit masks
  // (bit 1 << key).
  [[nodiscard]] std::uint16_t keyMask() const { return shared_ ? shared_->keys : 0; }
  [[nodiscard]] std::uint16_t absentValueMask() const { return shared_ ? shared_->absentValues : 0; }

  // Typed reads: none for no entry, an entry of another kind, or an absent value.
  [[nodiscard]] std::optional<std::int64_t> header() const;
  [[nodiscard]] std::optional<bool> bold() const;
  [[nodiscard]] std::optional<bool> italic() const;
  [[nodiscard]] std::optional<bool> underline() const;
  [[nodiscard]] std::optional<bool> code() const;
  [[nodiscard]] std::optional<bool> codeBlock() const;
  [[nodiscard]] std::optional<std::string> link() const;
  [[nodiscard]] std::optional<ListType> list() const;
  [[nodiscard]] std::optional<std::int64_t> indent() const;
  [[nodiscard]] std::optional<bool> knowledgeHubTerm() const;
  [[nodiscard]] std::optional<AlertTransformJSONType> alertTransformJSONType() const;

  // True only for an entry holding true.
  [[nodiscard]] bool isBold() const { return bold() == true; }
  [[nodiscard]] bool isItalic() const { return italic() == true; }
  [[nodiscard]] bool isUnderline() const { return underline() == true; }
  [[nodiscard]] bool isCode() const { return code() == true; }
  [[nodiscard]] bool isKnowledgeHubTerm() const { return knowledgeHubTerm() == true; }

  // A present value replaces the entry; none removes it.
  void setAlertTransformJSONType(std::optional<AlertTransformJSONType> value);

  // Keyed access: the stored attribute or none; writing none removes the entry.
  [[nodiscard]] std::optional<Attribute> operator[](AttributeKey key) const;
  void set(AttributeKey key, std::optional<Attribute> attribute);
  // Read-modify-write of one key.
  void modify(AttributeKey key, const std::function<void(std::optional<Attribute>&)>& change);

  // "[Attributes: Empty]", or "[Attributes: bold: true, link: x]".
  [[nodiscard]] std::string debugDescription() const;

  // The JSON object of the set.
  [[nodiscard]] nlohmann::json encode() const;
  // The set held by a JSON object; the first failing member fails the whole set.
  [[nodiscard]] static foundation::Result<Attributes> decode(const nlohmann::json& json,
                                                              std::vector<std::string> codingPath = {});

  friend bool operator==(const Attributes& a, const Attributes& b) {
    if (a.shared_ == b.shared_) return true;
    if (a.keyMask() != b.keyMask() || a.absentValueMask() != b.absentValueMask()) return false;
    return a.attributes() == b.attributes();
  }

 private:
  using Entries = std::map<AttributeKey, Attribute>;
  // Entries shared by copies of a set, with the number of sets holding them.
  struct Shared {
    std::atomic<std::size_t> references{1};
    std::uint16_t keys = 0;
    std::uint16_t absentValues = 0;
    Entries entries;
  };
  static const Entries& emptyEntries();
  void retainShared() noexcept {
    if (shared_) shared_->references.fetch_add(1, std::memory_order_relaxed);
  }
  static void releaseShared(Shared* shared) noexcept {
    if (shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyShared(shared);
  }
  static void destroyShared(Shared* shared) noexcept;
  // The entries for writing: unshared first when another set holds them too.
  Entries& mutableEntries();
  // Stores (or, for none, removes) the entry under `key`: every change goes through here.
  void write(AttributeKey key, std::optional<Attribute> attribute);

  // Null for the empty set; never changed while more than one set holds it.
  Shared* shared_ = nullptr;
};

// The key string of a key: its raw value, JSON member name and stringValue.
[[nodiscard]] std::string_view rawValue(Attributes::AttributeKey key);
[[nodiscard]] inline std::string_view stringValue(Attributes::AttributeKey key) { return rawValue(key); }
[[nodiscard]] std::string_view rawValue(Attributes::ListType type);
[[nodiscard]] std::string_view rawValue(Attributes::AlertTransformJSONType type);

// Exact, case-sensitive inverses of rawValue; none for any other text.
[[nodiscard]] std::optional<Attributes::AttributeKey> attributeKeyFromRawValue(std::string_view text);
[[nodiscard]] std::optional<Attributes::ListType> listTypeFromRawValue(std::string_view text);
[[nodiscard]] std::optional<Attributes::AlertTransformJSONType> alertTransformJSONTypeFromRawValue(
    std::string_view text);

// A key has no integer form: always none.
[[nodiscard]] inline std::optional<int> intValue(Attributes::AttributeKey) { return std::nullopt; }
[[nodiscard]] inline std::optional<Attributes::AttributeKey> attributeKeyFromIntValue(int) { return std::nullopt; }

// The eleven keys in catalogue order, header first.
[[nodiscard]] std::span<const Attributes::AttributeKey> allAttributeKeys();

// True when the optional set is absent or empty.
[[nodiscard]] inline bool isEmpty(const std::optional<Attributes>& attributes) {
  return !attributes || attributes->isEmpty();
}

void to_json(nlohmann::json& json, const Attributes& attributes);
// Throws the decoding Error.
void from_json(const nlohmann::json& json, Attributes& attributes);

namespace detail {
inline std::size_t hashCombine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
}  // namespace detail

}  // namespace lx::delta

template <>
struct std::hash<lx::delta::Attributes::Attribute> {
  std::size_t operator()(const lx::delta::Attributes::Attribute& attribute) const;
};
template <>
struct std::hash<lx::delta::Attributes> {
  std::size_t operator()(const lx::delta::Attributes& attributes) const;
};
