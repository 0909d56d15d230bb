#include "LXFoundation/FoundationExtensions/IndexOffset.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::foundation {

namespace detail {

void indexOffsetArithmeticFault(const char* operation) {
  fatalError(std::string("IndexOffset arithmetic overflow in ") + operation);
}

void invalidRangeBounds() { fatalError("Range requires lowerBound <= upperBound"); }

}  // namespace detail

template <class View>
void to_json(nlohmann::json& json, const IndexOffset<View>& offset) {
  json = offset.rawValue();
}

template <class View>
void from_json(const nlohmann::json& json, IndexOffset<View>& offset) {
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (!std::in_range<std::int64_t>(value)) {
      throw nlohmann::json::out_of_range::create(406, "number does not fit in a signed 64-bit offset", &json);
    }
    offset = IndexOffset<View>(static_cast<std::int64_t>(value));
    return;
  }
  if (!json.is_number_integer()) {
    throw nlohmann::json::type_error::create(302, std::string("type must be an integer, but is ") + json.type_name(), &json);
  }
  offset = IndexOffset<View>(json.get<std::int64_t>());
}

template void to_json(nlohmann::json&, const IndexOffset<UTF16ViewTag>&);
template void to_json(nlohmann::json&, const IndexOffset<CharacterViewTag>&);
template void from_json(const nlohmann::json&, IndexOffset<UTF16ViewTag>&);
template void from_json(const nlohmann::json&, IndexOffset<CharacterViewTag>&);

}  // namespace lx::foundation
