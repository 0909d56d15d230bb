#include "RichDelta/Attributes.h"

#include <array>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/DecodingContainer.h"

namespace lx::delta {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Result;
using AttributeKey = Attributes::AttributeKey;
using Attribute = Attributes::Attribute;
using ListType = Attributes::ListType;
using AlertTransformJSONType = Attributes::AlertTransformJSONType;

namespace {

constexpr std::array<AttributeKey, 11> kAllKeys = {
    AttributeKey::header, AttributeKey::bold,  AttributeKey::italic, AttributeKey::underline,
    AttributeKey::code,   AttributeKey::codeBlock, AttributeKey::link, AttributeKey::list,
    AttributeKey::indent, AttributeKey::knowledgeHubTerm, AttributeKey::alertTransformJSONType,
};
constexpr std::array<std::string_view, 11> kKeyStrings = {
    "header", "bold", "italic", "underline", "code", "code-block",
    "link",   "list", "indent", "knowledgeHubTerm", "type",
};
constexpr std::array<std::string_view, 3> kListTypes = {"bullet", "dashed", "ordered"};
constexpr std::array<std::string_view, 2> kTransformTypes = {"main", "important"};

template <class T>
std::optional<Attribute::Value> wrap(std::optional<T> value) {
  if (!value) return std::nullopt;
  return Attribute::Value(std::move(*value));
}

template <class T>
std::optional<T> typed(const std::map<AttributeKey, Attribute>& map, AttributeKey key) {
  if (map.empty()) return std::nullopt;
  auto found = map.find(key);
  if (found == map.end() || found->second.kind() != key || !found->second.value()) return std::nullopt;
  if (const T* value = std::get_if<T>(&*found->second.value())) return *value;
  return std::nullopt;
}

std::vector<std::string> appending(std::vector<std::string> path, std::string_view key) {
  path.emplace_back(key);
  return path;
}

}  // namespace

// --- keys and small enumerations

std::string_view rawValue(AttributeKey key) { return kKeyStrings[static_cast<std::size_t>(key)]; }
std::string_view rawValue(ListType type) { return kListTypes[static_cast<std::size_t>(type)]; }
std::string_view rawValue(AlertTransformJSONType type) { return kTransformTypes[static_cast<std::size_t>(type)]; }

std::optional<AttributeKey> attributeKeyFromRawValue(std::string_view text) {
  for (std::size_t i = 0; i < kKeyStrings.size(); ++i) {
    if (kKeyStrings[i] == text) return kAllKeys[i];
  }
  return std::nullopt;
}
std::optional<ListType> listTypeFromRawValue(std::string_view text) {
  for (std::size_t i = 0; i < kListTypes.size(); ++i) {
    if (kListTypes[i] == text) return static_cast<ListType>(i);
  }
  return std::nullopt;
}
std::optional<AlertTransformJSONType> alertTransformJSONTypeFromRawValue(std::string_view text) {
  for (std::size_t i = 0; i < kTransformTypes.size(); ++i) {
    if (kTransformTypes[i] == text) return static_cast<AlertTransformJSONType>(i);
  }
  return std::nullopt;
}

std::span<const AttributeKey> allAttributeKeys() { return kAllKeys; }

// --- Attribute

Attribute Attribute::header(std::optional<std::int64_t> value) { return {AttributeKey::header, wrap(value)}; }
Attribute Attribute::bold(std::optional<bool> value) { return {AttributeKey::bold, wrap(value)}; }
Attribute Attribute::italic(std::optional<bool> value) { return {AttributeKey::italic, wrap(value)}; }
Attribute Attribute::underline(std::optional<bool> value) { return {AttributeKey::underline, wrap(value)}; }
Attribute Attribute::code(std::optional<bool> value) { return {AttributeKey::code, wrap(value)}; }
Attribute Attribute::codeBlock(std::optional<bool> value) { return {AttributeKey::codeBlock, wrap(value)}; }
Attribute Attribute::link(std::optional<std::string> value) { return {AttributeKey::link, wrap(std::move(value))}; }
Attribute Attribute::list(std::optional<ListType> value) { return {AttributeKey::list, wrap(value)}; }
Attribute Attribute::indent(std::optional<std::int64_t> value) { return {AttributeKey::indent, wrap(value)}; }
Attribute Attribute::knowledgeHubTerm(std::optional<bool> value) {
  return {AttributeKey::knowledgeHubTerm, wrap(value)};
}
Attribute Attribute::alertTransformJSONType(std::optional<AlertTransformJSONType> value) {
  return {AttributeKey::alertTransformJSONType, wrap(value)};
}

bool Attribute::isLineAttribute() const {
  return kind_ == AttributeKey::header || kind_ == AttributeKey::codeBlock || kind_ == AttributeKey::list ||
         kind_ == AttributeKey::indent;
}

std::string Attribute::debugDescription() const {
  std::string text(rawValue(kind_));
  text += ": ";
  if (!value_) return text + "nil";
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          text += std::to_string(value);
        } else if constexpr (std::is_same_v<T, bool>) {
          text += value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::string>) {
          text += value;
        } else {
          text += rawValue(value);
        }
      },
      *value_);
  return text;
}

nlohmann::json Attribute::encode() const {
  if (!value_) return nullptr;
  return std::visit(
      [](const auto& value) -> nlohmann::json {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, ListType> || std::is_same_v<T, AlertTransformJSONType>) {
          return std::string(rawValue(value));
        } else {
          return value;
        }
      },
      *value_);
}

// --- Attributes

const Attributes::Entries& Attributes::emptyEntries() {
  static const Entries empty;
  return empty;
}

void Attributes::destroyShared(Shared* shared) noexcept { delete shared; }

Attributes::Entries& Attributes::mutableEntries() {
  if (!shared_) {
    shared_ = new Shared();
  } else if (shared_->references.load(std::memory_order_acquire) != 1) {
    auto copy = std::make_unique<Shared>();
    copy->entries = shared_->entries;
    copy->keys = shared_->keys;
    copy->absentValues = shared_->absentValues;
    releaseShared(std::exchange(shared_, copy.release()));
  }
  return shared_->entries;
}

void Attributes::write(AttributeKey key, std::optional<Attribute> attribute) {
  Entries& entries = mutableEntries();
  const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(key));
  if (attribute) {
    const bool absent = !attribute->value();
    entries.insert_or_assign(key, std::move(*attribute));
    shared_->keys |= bit;
    shared_->absentValues = absent ? (shared_->absentValues | bit) : (shared_->absentValues & ~bit);
  } else {
    entries.erase(key);
    shared_->keys &= ~bit;
    shared_->absentValues &= ~bit;
  }
}

Attributes::Attributes(std::span<const Attribute> attributes) {
  if (attributes.empty()) return;
  for (const Attribute& attribute : attributes) write(attribute.kind(), attribute);
}

Attributes Attributes::make(const Values& values) {
  std::vector<Attribute> list;
  if (values.header) list.push_back(Attribute::header(values.header));
  if (values.bold) list.push_back(Attribute::bold(values.bold));
  if (values.italic) list.push_back(Attribute::italic(values.italic));
  if (values.underline) list.push_back(Attribute::underline(values.underline));
  if (values.code) list.push_back(Attribute::code(values.code));
  if (values.codeBlock) list.push_back(Attribute::codeBlock(values.codeBlock));
  if (values.link) list.push_back(Attribute::link(values.link));
  if (values.list) list.push_back(Attribute::list(values.list));
  if (values.indent) list.push_back(Attribute::indent(values.indent));
  if (values.knowledgeHubTerm) list.push_back(Attribute::knowledgeHubTerm(values.knowledgeHubTerm));
  if (values.alertTransformJSONType) {
    list.push_back(Attribute::alertTransformJSONType(values.alertTransformJSONType));
  }
  return Attributes(std::span<const Attribute>(list));
}

std::optional<std::int64_t> Attributes::header() const { return typed<std::int64_t>(attributes(), AttributeKey::header); }
std::optional<bool> Attributes::bold() const { return typed<bool>(attributes(), AttributeKey::bold); }
std::optional<bool> Attributes::italic() const { return typed<bool>(attributes(), AttributeKey::italic); }
std::optional<bool> Attributes::underline() const { return typed<bool>(attributes(), AttributeKey::underline); }
std::optional<bool> Attributes::code() const { return typed<bool>(attributes(), AttributeKey::code); }
std::optional<bool> Attributes::codeBlock() const { return typed<bool>(attributes(), AttributeKey::codeBlock); }
std::optional<std::string> Attributes::link() const { return typed<std::string>(attributes(), AttributeKey::link); }
std::optional<ListType> Attributes::list() const { return typed<ListType>(attributes(), AttributeKey::list); }
std::optional<std::int64_t> Attributes::indent() const { return typed<std::int64_t>(attributes(), AttributeKey::indent); }
std::optional<bool> Attributes::knowledgeHubTerm() const {
  return typed<bool>(attributes(), AttributeKey::knowledgeHubTerm);
}
std::optional<AlertTransformJSONType> Attributes::alertTransformJSONType() const {
  return typed<AlertTransformJSONType>(attributes(), AttributeKey::alertTransformJSONType);
}

void Attributes::setAlertTransformJSONType(std::optional<AlertTransformJSONType> value) {
  if (value) {
    write(AttributeKey::alertTransformJSONType, Attribute::alertTransformJSONType(value));
  } else if (attributes().contains(AttributeKey::alertTransformJSONType)) {
    write(AttributeKey::alertTransformJSONType, std::nullopt);
  }
}

std::optional<Attribute> Attributes::operator[](AttributeKey key) const {
  const Entries& entries = attributes();
  auto found = entries.find(key);
  if (found == entries.end()) return std::nullopt;
  return found->second;
}

void Attributes::set(AttributeKey key, std::optional<Attribute> attribute) {
  if (attribute) {
    write(key, std::move(attribute));
  } else if (attributes().contains(key)) {
    write(key, std::nullopt);
  }
}

void Attributes::modify(AttributeKey key, const std::function<void(std::optional<Attribute>&)>& change) {
  std::optional<Attribute> attribute = (*this)[key];
  change(attribute);
  set(key, attribute);
}

std::string Attributes::debugDescription() const {
  if (isEmpty()) return "[Attributes: Empty]";
  std::string text = "[Attributes: ";
  bool first = true;
  for (const auto& [key, attribute] : attributes()) {
    if (!first) text += ", ";
    first = false;
    text += attribute.debugDescription();
  }
  return text + "]";
}

nlohmann::json Attributes::encode() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, attribute] : attributes()) object[std::string(rawValue(key))] = attribute.encode();
  return object;
}

Result<Attributes> Attributes::decode(const nlohmann::json& json, std::vector<std::string> codingPath) {
  auto container = LX_TRY(foundation::KeyedDecodingContainer::make(json, codingPath));
  Attributes result;
  for (AttributeKey key : kAllKeys) {
    const std::string name(rawValue(key));
    auto member = json.find(name);
    if (member == json.end()) continue;
    const nlohmann::json& value = *member;
    auto mismatch = [&](const char* type) {
      return DecodingError::typeMismatch(type, CodingContext{appending(codingPath, name),
                                                             std::string("Expected to decode ") + type +
                                                                 " but found another kind of value."});
    };
    switch (key) {
      case AttributeKey::header:
      case AttributeKey::indent: {
        std::optional<std::int64_t> number = LX_TRY(container.decodeIntIfPresent(name));
        result.write(key, Attribute(key, wrap(number)));
        break;
      }
      case AttributeKey::bold:
      case AttributeKey::italic:
      case AttributeKey::underline:
      case AttributeKey::code:
      case AttributeKey::codeBlock:
      case AttributeKey::knowledgeHubTerm: {
        if (!value.is_null() && !value.is_boolean()) return mismatch("Bool");
        std::optional<bool> flag;
        if (value.is_boolean()) flag = value.get<bool>();
        result.write(key, Attribute(key, wrap(flag)));
        break;
      }
      case AttributeKey::link: {
        if (!value.is_null() && !value.is_string()) return mismatch("String");
        std::optional<std::string> link;
        if (value.is_string()) link = value.get<std::string>();
        result.write(key, Attribute(key, wrap(std::move(link))));
        break;
      }
      case AttributeKey::list: {
        if (!value.is_null() && !value.is_string()) return mismatch("String");
        if (value.is_null()) {
          result.write(key, Attribute::list(std::nullopt));
          break;
        }
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty()) break;  // an empty list type means no list entry at all
        std::optional<ListType> type = listTypeFromRawValue(text);
        if (!type) {
          return DecodingError::dataCorrupted(
              CodingContext{appending(codingPath, name), "Cannot initialize ListType from invalid String value"});
        }
        result.write(key, Attribute::list(type));
        break;
      }
      case AttributeKey::alertTransformJSONType: {
        if (!value.is_null() && !value.is_string()) return mismatch("String");
        if (value.is_null()) {
          result.write(key, Attribute::alertTransformJSONType(std::nullopt));
          break;
        }
        std::optional<AlertTransformJSONType> type =
            alertTransformJSONTypeFromRawValue(value.get_ref<const std::string&>());
        if (!type) {
          return DecodingError::dataCorrupted(CodingContext{
              appending(codingPath, name), "Cannot initialize AlertTransformJSONType from invalid String value"});
        }
        result.write(key, Attribute::alertTransformJSONType(type));
        break;
      }
    }
  }
  return result;
}

void to_json(nlohmann::json& json, const Attributes& attributes) { json = attributes.encode(); }

void from_json(const nlohmann::json& json, Attributes& attributes) {
  attributes = Attributes::decode(json).get();
}

}  // namespace lx::delta

std::size_t std::hash<lx::delta::Attributes::Attribute>::operator()(
    const lx::delta::Attributes::Attribute& attribute) const {
  using lx::delta::detail::hashCombine;
  std::size_t seed = hashCombine(0, static_cast<std::size_t>(attribute.kind()));
  if (!attribute.value()) return hashCombine(seed, 0);
  seed = hashCombine(seed, 1);
  return std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, lx::delta::Attributes::ListType> ||
                      std::is_same_v<T, lx::delta::Attributes::AlertTransformJSONType>) {
          return hashCombine(seed, std::hash<std::string_view>()(lx::delta::rawValue(value)));
        } else {
          return hashCombine(seed, std::hash<T>()(value));
        }
      },
      *attribute.value());
}

std::size_t std::hash<lx::delta::Attributes>::operator()(const lx::delta::Attributes& attributes) const {
  // Order-independent: the entry hashes are summed.
  std::size_t sum = 0;
  for (const auto& [key, attribute] : attributes.attributes()) {
    sum += lx::delta::detail::hashCombine(std::hash<std::string_view>()(lx::delta::rawValue(key)),
                                          std::hash<lx::delta::Attributes::Attribute>()(attribute));
  }
  return lx::delta::detail::hashCombine(attributes.count(), sum);
}
