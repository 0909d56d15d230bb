#pragma once

// Attributed text: UTF-16 text whose characters carry attributes (name to value), held as
// runs of equal attributes.
//
// Guarantees:
// - The runs always cover the whole text, none is empty, and two neighbours never carry equal
//   attributes (they are merged), so enumerations see each run once.
// - Ranges are UTF-16 locations and lengths. A range that does not lie inside the text is a
//   programming error that stops the process, as the platform's exception would; callers
//   check ranges that come from outside first.
// - An AttributedString is a value: copies are independent. A value is used by one thread at
//   a time; separate values may be used on separate threads.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Foundation/Data.h"

namespace platform::foundation {

// An attribute's value of any type. Two values are equal when they hold the same type and
// the values compare equal; values of a type without == are equal only to their own copies.
class AttributeValue {
  // Text literals are kept as std::string.
  template <class T>
  using Stored = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>,
                                    std::string, std::decay_t<T>>;

 public:
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, AttributeValue>)
  AttributeValue(T&& value)  // NOLINT(google-explicit-constructor): any value can be an attribute
      : holder_(std::make_shared<const Holder<Stored<T>>>(std::forward<T>(value))) {}

  // The value as a T, or null when it holds another type.
  template <class T>
  [[nodiscard]] const T* as() const {
    if (holder_->type() != typeid(T)) return nullptr;
    return &static_cast<const Holder<T>&>(*holder_).value;
  }

  [[nodiscard]] const std::type_info& type() const { return holder_->type(); }

  friend bool operator==(const AttributeValue& a, const AttributeValue& b) {
    return a.holder_ == b.holder_ || (a.type() == b.type() && a.holder_->equals(*b.holder_));
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    [[nodiscard]] virtual const std::type_info& type() const = 0;
    [[nodiscard]] virtual bool equals(const HolderBase& other) const = 0;
  };
  template <class T>
  struct Holder final : HolderBase {
    template <class U>
    explicit Holder(U&& value) : value(std::forward<U>(value)) {}
    [[nodiscard]] const std::type_info& type() const override { return typeid(T); }
    [[nodiscard]] bool equals(const HolderBase& other) const override {
      if constexpr (std::equality_comparable<T>) {
        return value == static_cast<const Holder&>(other).value;
      } else {
        return false;
      }
    }
    T value;
  };

  std::shared_ptr<const HolderBase> holder_;
};

// The platform's attribute names.
using AttributedStringKey = std::string;
using Attributes = std::map<AttributedStringKey, AttributeValue>;

// The attribute that places an attachment on an object replacement character (U+FFFC).
inline const AttributedStringKey& attachmentAttributeName() {
  static const AttributedStringKey name = "NSAttachment";
  return name;
}

// An inline attachment, such as an image. Attachments are shared objects: attributes hold
// them by std::shared_ptr and compare them by identity.
class TextAttachment {
 public:
  TextAttachment() = default;
  TextAttachment(Data contents, std::string fileType) : contents_(std::move(contents)), fileType_(std::move(fileType)) {}

  [[nodiscard]] const Data& contents() const { return contents_; }
  // The type of the contents ("public.png").
  [[nodiscard]] const std::string& fileType() const { return fileType_; }

 private:
  Data contents_;
  std::string fileType_;
};

class AttributedString {
 public:
  AttributedString() = default;
  // The whole text with `attributes`.
  explicit AttributedString(std::u16string text, const Attributes& attributes = {});

  [[nodiscard]] const std::u16string& string() const { return text_; }
  [[nodiscard]] std::size_t length() const { return text_.size(); }

  // The attributes at `location` (< length), and the run that holds them.
  [[nodiscard]] const Attributes& attributesAt(std::size_t location, std::size_t* runLocation = nullptr,
                                               std::size_t* runLength = nullptr) const;

  // Calls `block` for each longest range inside location..<location+length over which the
  // attribute `name` keeps one value (null where it is absent), in text order; the block may
  // set `stop` to end the enumeration.
  using AttributeBlock = std::function<void(const AttributeValue* value, std::size_t location, std::size_t length, bool& stop)>;
  void enumerateAttribute(const AttributedStringKey& name, std::size_t location, std::size_t length,
                          const AttributeBlock& block) const;

  // Sets the given attributes on the range; other attributes stay.
  void addAttributes(const Attributes& attributes, std::size_t location, std::size_t length);
  void addAttribute(const AttributedStringKey& name, const AttributeValue& value, std::size_t location, std::size_t length);
  void removeAttribute(const AttributedStringKey& name, std::size_t location, std::size_t length);

  // Replaces the range's characters by `text`, which takes the attributes of the first
  // replaced character (or of the character before, when the range is empty).
  void replaceCharacters(std::size_t location, std::size_t length, std::u16string_view text);
  void deleteCharacters(std::size_t location, std::size_t length);
  void append(const AttributedString& other);

  friend bool operator==(const AttributedString&, const AttributedString&);

 private:
  struct Run {
    std::size_t length;
    Attributes attributes;
    friend bool operator==(const Run&, const Run&) = default;
  };

  void requireRange(std::size_t location, std::size_t length) const;
  // Splits the runs so that `location` starts one; returns that run's index.
  std::size_t splitAt(std::size_t location);
  void normalize();
  template <class Change>
  void changeAttributes(std::size_t location, std::size_t length, Change&& change);

  std::u16string text_;
  std::vector<Run> runs_;
};

}  // namespace platform::foundation
