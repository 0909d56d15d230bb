#include "Foundation/PropertyListSerialization.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::foundation {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

std::uint64_t readBigEndian(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes[i];
  return value;
}

// Checks the structure of a binary property list without building it: every offset and
// reference in range, no cycles, bounded depth and expanded size. Empty on success.
class BinaryPlistChecker {
 public:
  explicit BinaryPlistChecker(const Data& data) : data_(data) {}

  std::string check() {
    if (data_.size() < kBinaryMagic.size() + kTrailerSize + 1) return "binary property list too short";
    const std::uint8_t* trailer = data_.data() + data_.size() - kTrailerSize;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    objectCount_ = readBigEndian(trailer + 8, 8);
    const std::uint64_t top = readBigEndian(trailer + 16, 8);
    tableOffset_ = readBigEndian(trailer + 24, 8);
    const std::uint64_t trailerStart = data_.size() - kTrailerSize;
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return "bad integer sizes in trailer";
    if (objectCount_ == 0 || top >= objectCount_) return "bad object count or top object";
    if (tableOffset_ < kBinaryMagic.size() || tableOffset_ >= trailerStart) return "offset table out of range";
    if (objectCount_ > (trailerStart - tableOffset_) / offsetSize_) return "offset table out of range";
    if (refSize_ < 8 && objectCount_ > (std::uint64_t{1} << (8 * refSize_))) return "too many objects for reference size";

    // Iterative depth-first walk; colour 0 = unseen, 1 = on the path, 2 = done.
    std::vector<std::uint8_t> colour(objectCount_, 0);
    std::vector<std::uint32_t> depth(objectCount_, 0);
    std::vector<std::uint64_t> expanded(objectCount_, 0);
    struct Frame {
      std::uint64_t object;
      std::vector<std::uint64_t> children;
      std::size_t next = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) -> std::string {
      Frame frame{object, {}, 0};
      if (auto error = childrenOf(object, frame.children); !error.empty()) return error;
      colour[object] = 1;
      stack.push_back(std::move(frame));
      if (stack.size() > static_cast<std::size_t>(PropertyListSerialization::maximumDepth)) return "nesting too deep";
      return {};
    };
    if (auto error = enter(top); !error.empty()) return error;
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next < frame.children.size()) {
        const std::uint64_t child = frame.children[frame.next++];
        if (colour[child] == 1) return "reference cycle";
        if (colour[child] == 0) {
          if (auto error = enter(child); !error.empty()) return error;
        }
        continue;
      }
      std::uint32_t deepest = 0;
      std::uint64_t total = 1;
      for (std::uint64_t child : frame.children) {
        deepest = std::max(deepest, depth[child]);
        total += expanded[child];
        if (total > PropertyListSerialization::maximumObjectCount) return "too many objects";
      }
      depth[frame.object] = deepest + 1;
      if (depth[frame.object] > static_cast<std::uint32_t>(PropertyListSerialization::maximumDepth)) {
        return "nesting too deep";
      }
      expanded[frame.object] = total;
      colour[frame.object] = 2;
      stack.pop_back();
    }
    return {};
  }

 private:
  // The references an object holds (none for scalars), after checking its bounds.
  std::string childrenOf(std::uint64_t object, std::vector<std::uint64_t>& children) const {
    const std::uint64_t offset =
        readBigEndian(data_.data() + tableOffset_ + object * offsetSize_, offsetSize_);
    if (offset < kBinaryMagic.size() || offset >= tableOffset_) return "object offset out of range";
    std::uint64_t position = offset + 1;
    const std::uint8_t marker = data_[offset];
    const unsigned type = marker >> 4;
    const unsigned info = marker & 0x0F;
    auto need = [&](std::uint64_t bytes) { return bytes <= tableOffset_ - position; };
    auto count = [&](std::uint64_t& value) -> bool {
      if (info != 0x0F) {
        value = info;
        return true;
      }
      if (!need(1)) return false;
      const std::uint8_t intMarker = data_[position++];
      if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
      const std::uint64_t size = std::uint64_t{1} << (intMarker & 0x0F);
      if (!need(size)) return false;
      value = readBigEndian(data_.data() + position, size);
      position += size;
      return true;
    };
    std::uint64_t n = 0;
    switch (type) {
      case 0x0:
        if (marker == 0x00 || marker == 0x08 || marker == 0x09 || marker == 0x0F) return {};
        return "unknown object type";
      case 0x1:
        if (info > 4 || !need(std::uint64_t{1} << info)) return "bad integer";
        // 16-byte integers hold unsigned values past the signed 64-bit range, which we
        // cannot keep.
        if (info == 4 && (readBigEndian(data_.data() + position, 8) != 0 ||
                          readBigEndian(data_.data() + position + 8, 8) > std::uint64_t{INT64_MAX})) {
          return "integer out of range";
        }
        return {};
      case 0x2:
        if ((info != 2 && info != 3) || !need(std::uint64_t{1} << info)) return "bad real";
        return {};
      case 0x3: {
        if (marker != 0x33 || !need(8)) return "bad date";
        // The reader keeps dates as 32-bit seconds; anything else would overflow it.
        const std::uint64_t bits = readBigEndian(data_.data() + position, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        if (!std::isfinite(seconds) || seconds <= std::numeric_limits<std::int32_t>::min() ||
            seconds >= std::numeric_limits<std::int32_t>::max()) {
          return "date out of range";
        }
        return {};
      }
      case 0x4:
      case 0x5:
        if (!count(n) || !need(n)) return "bad data or string length";
        return {};
      case 0x6:
        if (!count(n) || n > (std::numeric_limits<std::uint64_t>::max() / 2) || !need(n * 2)) return "bad string length";
        return {};
      case 0x8:
        if (!need(info + 1)) return "bad reference";
        return {};
      case 0xA:
      case 0xC:
      case 0xD: {
        if (!count(n)) return "bad container count";
        const std::uint64_t refs = type == 0xD ? n * 2 : n;
        if ((type == 0xD && n > std::numeric_limits<std::uint64_t>::max() / 2) || refs > (tableOffset_ - position) / refSize_) {
          return "container count out of range";
        }
        children.reserve(refs);
        for (std::uint64_t i = 0; i < refs; ++i) {
          const std::uint64_t ref = readBigEndian(data_.data() + position + i * refSize_, refSize_);
          if (ref >= objectCount_) return "object reference out of range";
          children.push_back(ref);
        }
        return {};
      }
      default: return "unknown object type";
    }
  }

  const Data& data_;
  unsigned offsetSize_ = 0;
  unsigned refSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t tableOffset_ = 0;
};

// The deepest nesting of <array> and <dict> elements, counted on the raw text; stops
// counting past the cap. Comments and CDATA only make the count larger, never smaller.
bool xmlNestingWithinCap(const Data& data) {
  int depthNow = 0;
  const std::size_t size = data.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != '<') continue;
    const bool closing = i + 1 < size && data[i + 1] == '/';
    const std::size_t nameStart = i + (closing ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (nameEnd < size && ((data[nameEnd] >= 'a' && data[nameEnd] <= 'z') || (data[nameEnd] >= 'A' && data[nameEnd] <= 'Z'))) {
      ++nameEnd;
    }
    const std::string_view name(reinterpret_cast<const char*>(data.data()) + nameStart, nameEnd - nameStart);
    if (name != "array" && name != "dict") continue;
    std::size_t close = nameEnd;
    while (close < size && data[close] != '>') ++close;
    const bool selfClosing = close > nameEnd && data[close - 1] == '/';
    if (closing) {
      if (depthNow > 0) --depthNow;
    } else if (!selfClosing) {
      if (++depthNow > PropertyListSerialization::maximumDepth) return false;
    }
  }
  return true;
}

std::string takeString(char* text) {
  std::string result = text != nullptr ? std::string(text) : std::string();
  std::free(text);
  return result;
}

// libplist's tree as our values; none past the depth cap or for types we do not hold.
std::optional<PropertyListValue> toValue(plist_t node, int depth) {
  if (node == nullptr || depth > PropertyListSerialization::maximumDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return PropertyListValue(value != 0);
    }
    case PLIST_UINT: {
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return PropertyListValue(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return PropertyListValue(value);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      return PropertyListValue(takeString(text));
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      // The reader gives whole seconds towards zero and the magnitude of the fraction.
      plist_get_date_val(node, &seconds, &microseconds);
      const double fraction = std::abs(microseconds) / 1e6;
      return PropertyListValue(Date::fromTimeIntervalSinceReferenceDate(seconds < 0 ? seconds - fraction : seconds + fraction));
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Data data(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + (bytes ? length : 0));
      std::free(bytes);
      return PropertyListValue(std::move(data));
    }
    case PLIST_UID: {
      std::uint64_t value = 0;
      plist_get_uid_val(node, &value);
      return PropertyListValue(PropertyListValue::Dictionary{{"CF$UID", static_cast<std::int64_t>(value)}});
    }
    case PLIST_ARRAY: {
      PropertyListValue::Array array;
      const std::uint32_t count = plist_array_get_size(node);
      array.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        auto element = toValue(plist_array_get_item(node, i), depth + 1);
        if (!element) return std::nullopt;
        array.push_back(std::move(*element));
      }
      return PropertyListValue(std::move(array));
    }
    case PLIST_DICT: {
      PropertyListValue::Dictionary dictionary;
      plist_dict_iter iterator = nullptr;
      plist_dict_new_iter(node, &iterator);
      bool ok = true;
      while (true) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        if (item == nullptr) {
          std::free(key);
          break;
        }
        auto element = toValue(item, depth + 1);
        if (!element) {
          std::free(key);
          ok = false;
          break;
        }
        dictionary.insert_or_assign(takeString(key), std::move(*element));
      }
      std::free(iterator);
      if (!ok) return std::nullopt;
      return PropertyListValue(std::move(dictionary));
    }
    default: return std::nullopt;
  }
}

bool isWritableText(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  // UTF-8 check: the writer converts non-ASCII text to UTF-16.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? c : (c & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Our value as libplist's tree; null with `error` set when it cannot be written.
plist_t toNode(const PropertyListValue& value, int depth, std::string& error) {
  if (depth > PropertyListSerialization::maximumDepth) {
    error = "nesting too deep";
    return nullptr;
  }
  return std::visit(
      [&](const auto& v) -> plist_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          return plist_new_bool(v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          return plist_new_uint(static_cast<std::uint64_t>(v));
        } else if constexpr (std::is_same_v<V, double>) {
          return plist_new_real(v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          if (!isWritableText(v)) {
            error = "text is not UTF-8 or holds NUL";
            return nullptr;
          }
          return plist_new_string(v.c_str());
        } else if constexpr (std::is_same_v<V, Date>) {
          const double seconds = v.timeIntervalSinceReferenceDate();
          const double whole = std::floor(seconds);
          if (!std::isfinite(seconds) || whole < std::numeric_limits<std::int32_t>::min() ||
              whole > std::numeric_limits<std::int32_t>::max()) {
            error = "date out of range";
            return nullptr;
          }
          const auto microseconds = static_cast<std::int32_t>(std::lround((seconds - whole) * 1e6));
          return plist_new_date(static_cast<std::int32_t>(whole), std::min(microseconds, 999999));
        } else if constexpr (std::is_same_v<V, Data>) {
          return plist_new_data(reinterpret_cast<const char*>(v.data()), v.size());
        } else if constexpr (std::is_same_v<V, PropertyListValue::Array>) {
          PlistPointer array(plist_new_array());
          for (const auto& element : v) {
            plist_t node = toNode(element, depth + 1, error);
            if (node == nullptr) return nullptr;
            plist_array_append_item(array.get(), node);
          }
          return static_cast<plist_t>(array.release());
        } else {
          PlistPointer dictionary(plist_new_dict());
          for (const auto& [key, element] : v) {
            if (!isWritableText(key)) {
              error = "key is not UTF-8 or holds NUL";
              return nullptr;
            }
            plist_t node = toNode(element, depth + 1, error);
            if (node == nullptr) return nullptr;
            plist_dict_set_item(dictionary.get(), key.c_str(), node);
          }
          return static_cast<plist_t>(dictionary.release());
        }
      },
      value.storage());
}

}  // namespace

PropertyListSerialization::ReadResult PropertyListSerialization::propertyListFromData(const Data& data) {
  ReadResult result;
  if (data.empty()) {
    result.error = "empty data";
    return result;
  }
  if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
    result.error = "data too large";
    return result;
  }
  const bool binary = data.size() >= kBinaryMagic.size() &&
                      std::memcmp(data.data(), kBinaryMagic.data(), kBinaryMagic.size()) == 0;
  plist_t root = nullptr;
  if (binary) {
    result.format = PropertyListFormat::binary;
    if (auto error = BinaryPlistChecker(data).check(); !error.empty()) {
      result.error = "not a valid binary property list: " + error;
      return result;
    }
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &root);
  } else {
    result.format = PropertyListFormat::xml;
    if (!xmlNestingWithinCap(data)) {
      result.error = "not a valid XML property list: nesting too deep";
      return result;
    }
    plist_from_xml(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &root);
  }
  PlistPointer owner(root);
  if (root == nullptr) {
    result.error = binary ? "not a valid binary property list" : "not a valid XML property list";
    return result;
  }
  result.value = toValue(root, 0);
  if (!result.value) result.error = "property list holds values that cannot be read";
  return result;
}

PropertyListSerialization::WriteResult PropertyListSerialization::dataFromPropertyList(const PropertyListValue& value,
                                                                                       PropertyListFormat format) {
  WriteResult result;
  PlistPointer root(toNode(value, 0, result.error));
  if (!root) return result;
  char* bytes = nullptr;
  std::uint32_t length = 0;
  if (format == PropertyListFormat::binary) {
    plist_to_bin(root.get(), &bytes, &length);
  } else {
    plist_to_xml(root.get(), &bytes, &length);
  }
  if (bytes == nullptr) {
    result.error = "the property list could not be written";
    return result;
  }
  result.data = Data(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
  if (format == PropertyListFormat::binary) {
    plist_to_bin_free(bytes);
  } else {
    plist_to_xml_free(bytes);
  }
  return result;
}

}  // namespace platform::foundation
