#pragma once

// Property lists as bytes: the XML format and the binary format ("bplist00").
//
// Guarantees:
// - Reading detects the format; anything that is not a well-formed property list gives an
//   error and no value. Hostile input is refused before it is converted: binary lists whose
//   offsets or references point outside the data, whose references form a cycle, that
//   nest deeper than maximumDepth, or that would expand (through shared objects) to more
//   than maximumObjectCount values; XML nested deeper than maximumDepth.
// - Writing gives the whole list or an error: texts and keys must be UTF-8 without NUL,
//   and dates must lie within about 68 years of 2001-01-01 (the range the writer keeps).
// - Integers are signed 64-bit; dates keep microseconds (a date less than one second
//   before 2001-01-01 reads back as the same distance after it). Keyed-archiver references (UID)
//   read as the dictionary {"CF$UID": n}, as the XML format spells them.
// - Safe from any thread; no state.
//
//   auto data = PropertyListSerialization::dataFromPropertyList(value, PropertyListFormat::binary);
//   auto back = PropertyListSerialization::propertyListFromData(*data.data);

#include <cstddef>
#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Foundation/PropertyList.h"

namespace platform::foundation {

enum class PropertyListFormat { xml, binary };

class PropertyListSerialization {
 public:
  static constexpr int maximumDepth = 512;
  static constexpr std::size_t maximumObjectCount = 1'000'000;

  struct ReadResult {
    std::optional<PropertyListValue> value;
    PropertyListFormat format = PropertyListFormat::xml;
    // Why reading failed; empty on success. Holds no part of the data.
    std::string error;
  };
  struct WriteResult {
    std::optional<Data> data;
    std::string error;
  };

  // The property list in `data`, whatever its format.
  [[nodiscard]] static ReadResult propertyListFromData(const Data& data);
  // `value` written in `format`.
  [[nodiscard]] static WriteResult dataFromPropertyList(const PropertyListValue& value, PropertyListFormat format);
};

}  // namespace platform::foundation
