#pragma once

// Cutting a list so that its JSON encoding fits into one message of the checking service.
//
// Guarantees:
// - limit() keeps the longest prefix of the input whose encoded JSON array (brackets and
//   commas included) is at most maxWebsocketMessageSize - padding bytes; the first value that
//   does not fit ends the list, even when a later one would.
// - Values are kept or left out whole, so a kept list never ends inside a character or an
//   escape; accumulatedSize is the byte length of the encoder's array of the kept values.
// - A value that cannot be encoded ends the list; limit() never fails.
//
//   CAPIMessageSizeLimiter<Entry, StorageEntry> limiter(plainJSONEncoder(), 34, 0, toStorageEntry);
//   limiter.limit({a, b, c, d});  // three 10-byte encodings: {a, b, c}, 2 + 10 + 11 + 11 = 34

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coreapi {

template <class Value>
struct EncodedObjectSizeLimiterResult {
  std::vector<Value> objects;
  std::int64_t accumulatedSize = 0;

  friend bool operator==(const EncodedObjectSizeLimiterResult&, const EncodedObjectSizeLimiterResult&) = default;
};

template <class Value>
class EncodedObjectSizeLimiter {
 public:
  virtual ~EncodedObjectSizeLimiter() = default;
  [[nodiscard]] virtual EncodedObjectSizeLimiterResult<Value> limit(const std::vector<Value>& objects) const = 0;
};

// Turns a JSON value into the bytes that go on the wire.
using JSONEncoder = std::function<foundation::Result<std::string>(const nlohmann::json&)>;

// Compact JSON, UTF-8, "/" unescaped; fails on text that is not UTF-8.
[[nodiscard]] JSONEncoder plainJSONEncoder();

template <class Value, class Output>
class CAPIMessageSizeLimiter final : public EncodedObjectSizeLimiter<Value> {
 public:
  using EncodableObjectFactory = std::function<Output(const Value&)>;

  CAPIMessageSizeLimiter(JSONEncoder encoder, std::int64_t maxWebsocketMessageSize, std::int64_t padding,
                         EncodableObjectFactory encodableObjectFactory)
      : encoder(std::move(encoder)),
        maxWebsocketMessageSize(maxWebsocketMessageSize),
        padding(padding),
        encodableObjectFactory(std::move(encodableObjectFactory)) {}

  [[nodiscard]] EncodedObjectSizeLimiterResult<Value> limit(const std::vector<Value>& objects) const override {
    EncodedObjectSizeLimiterResult<Value> result;
    auto base = encodedSize([] { return nlohmann::json::array(); });
    result.accumulatedSize = base.value_or(0);
    if (objects.empty()) return result;
    result.objects.reserve(objects.size());

    // A limit from the service may be anything; a difference that overflows keeps nothing.
    std::int64_t allowed = 0;
    if (__builtin_sub_overflow(maxWebsocketMessageSize, padding, &allowed)) {
      allowed = padding > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    for (const Value& value : objects) {
      const std::int64_t separator = result.objects.empty() ? 0 : 1;
      auto size = encodedSize([&] { return nlohmann::json(encodableObjectFactory(value)); });
      if (!size) break;
      const std::int64_t candidate = result.accumulatedSize + separator + *size;
      if (candidate > allowed) break;
      result.accumulatedSize = candidate;
      result.objects.push_back(value);
    }
    return result;
  }

  JSONEncoder encoder;
  std::int64_t maxWebsocketMessageSize;
  std::int64_t padding;
  EncodableObjectFactory encodableObjectFactory;

 private:
  // Byte length of the encoding of what `make` builds; none when building or encoding fails.
  template <class Make>
  std::optional<std::int64_t> encodedSize(Make&& make) const {
    try {
      auto encoded = encoder(make());
      if (!encoded) return std::nullopt;
      return static_cast<std::int64_t>(encoded.get().size());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
};

}  // namespace lx::coreapi
