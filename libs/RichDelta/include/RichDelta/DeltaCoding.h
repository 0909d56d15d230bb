#pragma once

// JSON coding of contents, operations and deltas for any traits. The standard traits are
// compiled in the library; include this header only for other traits.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"
#include "RichDelta/Delta.h"

namespace lx::delta {

namespace detail {
inline std::vector<std::string> appending(std::vector<std::string> path, std::string key) {
  path.push_back(std::move(key));
  return path;
}
// Fails with dataCorrupted when the text holds more bytes or deeper nesting than allowed.
[[nodiscard]] foundation::Result<void> checkJSONLimits(std::string_view text, const JSONInputLimits& limits);
// The JSON value of a text, or a dataCorrupted failure naming where parsing stopped.
[[nodiscard]] foundation::Result<nlohmann::json> parseJSON(std::string_view text);
}  // namespace detail

template <class Traits>
foundation::Result<nlohmann::json> GenericContent<Traits>::encode() const {
  if (const auto* text = textValue()) {
    if (!isWellFormedUTF16(*text)) {
      return foundation::EncodingError::invalidValue(
          foundation::CodingContext{{"insert"}, "Text holds an unpaired surrogate and cannot be written as JSON"});
    }
    return nlohmann::json(foundation::toUTF8(*text));
  }
  return objectValue()->encode();
}

template <class Traits>
foundation::Result<GenericContent<Traits>> GenericContent<Traits>::decode(const nlohmann::json& json,
                                                                          std::vector<std::string> codingPath) {
  if (json.is_string()) return GenericContent::text(foundation::toUTF16(json.get_ref<const std::string&>()));
  return GenericContent::object(LX_TRY(EmbeddedObject::decode(json, std::move(codingPath))));
}

template <class Traits>
foundation::Result<nlohmann::json> GenericOperation<Traits>::encode() const {
  nlohmann::json object = nlohmann::json::object();
  switch (type_) {
    case OperationType::insert:
      object["insert"] = LX_TRY(content_->encode());
      break;
    case OperationType::delete_:
      object["delete"] = count_.rawValue();
      break;
    case OperationType::retain:
      object["retain"] = count_.rawValue();
      break;
  }
  if (attributes_) object["attributes"] = attributes_->encode();
  return object;
}

template <class Traits>
foundation::Result<GenericOperation<Traits>> GenericOperation<Traits>::decode(const nlohmann::json& json,
                                                                              std::vector<std::string> codingPath) {
  using foundation::CodingContext;
  using foundation::DecodingError;
  if (!json.is_object()) {
    return DecodingError::typeMismatch("Dictionary", CodingContext{codingPath, "Expected to decode an operation object."});
  }
  std::optional<Attributes> attributes;
  if (auto found = json.find("attributes"); found != json.end() && !found->is_null()) {
    attributes = LX_TRY(Attributes::decode(*found, detail::appending(codingPath, "attributes")));
  }
  std::vector<std::pair<OperationType, const char*>> types;
  if (json.contains("insert")) types.emplace_back(OperationType::insert, "insert");
  if (json.contains("delete")) types.emplace_back(OperationType::delete_, "delete");
  if (json.contains("retain")) types.emplace_back(OperationType::retain, "retain");
  if (types.empty()) return DecodingError::dataCorrupted(CodingContext{codingPath, "Operation type is not specified"});
  if (types.size() > 1) return DecodingError::dataCorrupted(CodingContext{codingPath, "Ambiguous operation type"});

  const auto [type, key] = types.front();
  const nlohmann::json& value = json.at(key);
  auto valuePath = detail::appending(codingPath, key);
  if (type == OperationType::insert) {
    return GenericOperation::insert(LX_TRY(Content::decode(value, std::move(valuePath))), std::move(attributes));
  }
  if (value.is_null()) {
    return DecodingError::valueNotFound("Int", CodingContext{valuePath, "Expected Int value but found null instead."});
  }
  if (!value.is_number_integer()) {
    return DecodingError::typeMismatch("Int", CodingContext{valuePath, "Expected to decode Int but found another kind of value."});
  }
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return DecodingError::dataCorrupted(CodingContext{valuePath, "Operation count does not fit a signed 64-bit integer"});
  }
  const std::int64_t count = value.get<std::int64_t>();
  if (count < 0) return DecodingError::dataCorrupted(CodingContext{valuePath, "Operation count must not be negative"});
  return type == OperationType::delete_ ? GenericOperation::delete_(IndexOffset(count), std::move(attributes))
                                        : GenericOperation::retain(IndexOffset(count), std::move(attributes));
}

template <class Traits>
foundation::Result<nlohmann::json> GenericDelta<Traits>::encode() const {
  nlohmann::json ops = nlohmann::json::array();
  for (const auto& operation : operations_) ops.push_back(LX_TRY(operation.encode()));
  return nlohmann::json{{"ops", std::move(ops)}};
}

template <class Traits>
foundation::Result<GenericDelta<Traits>> GenericDelta<Traits>::decode(const nlohmann::json& json,
                                                                      std::vector<std::string> codingPath) {
  using foundation::CodingContext;
  using foundation::DecodingError;
  if (!json.is_object()) {
    return DecodingError::typeMismatch("Dictionary", CodingContext{codingPath, "Expected to decode a delta object."});
  }
  auto found = json.find("ops");
  auto opsPath = detail::appending(codingPath, "ops");
  if (found == json.end()) return DecodingError::keyNotFound("ops", CodingContext{codingPath, "No value for key \"ops\"."});
  if (found->is_null()) return DecodingError::valueNotFound("Array", CodingContext{opsPath, "Expected Array but found null."});
  if (!found->is_array()) {
    return DecodingError::typeMismatch("Array", CodingContext{opsPath, "Expected to decode Array but found another kind of value."});
  }
  std::vector<Operation> operations;
  operations.reserve(found->size());
  std::int64_t total = 0;
  for (std::size_t i = 0; i < found->size(); ++i) {
    auto elementPath = detail::appending(opsPath, "Index " + std::to_string(i));
    Operation operation = LX_TRY(Operation::decode((*found)[i], elementPath));
    if (__builtin_add_overflow(total, operation.length().rawValue(), &total)) {
      return DecodingError::dataCorrupted(CodingContext{elementPath, "Delta length does not fit a signed 64-bit integer"});
    }
    operations.push_back(std::move(operation));
  }
  return GenericDelta(std::move(operations));
}

template <class Traits>
foundation::Result<GenericDelta<Traits>> GenericDelta<Traits>::decode(std::string_view jsonText, JSONInputLimits limits) {
  LX_TRY(detail::checkJSONLimits(jsonText, limits));
  const nlohmann::json json = LX_TRY(detail::parseJSON(jsonText));
  return decode(json);
}

template <class Traits>
std::string GenericDelta<Traits>::debugDescription() const {
  auto json = encode();
  if (!json) return {};
  return json.get().dump();
}

}  // namespace lx::delta
