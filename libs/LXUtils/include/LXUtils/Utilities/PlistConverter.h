#pragma once

// PlistConverter: a property list parsed from bytes of any format, written back as XML text
// or binary bytes. Hostile input is refused by the reader (PropertyListSerialization.h).
//
//   if (auto converter = PlistConverter::fromXMLData(bytes)) auto xml = converter->convertToXML();

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Foundation/PropertyList.h"

namespace lx::utils {

class PlistConverter {
 public:
  // Both accept any property-list format; none when `data` is not a property list.
  [[nodiscard]] static std::optional<PlistConverter> fromBinaryData(const platform::foundation::Data& binaryData);
  [[nodiscard]] static std::optional<PlistConverter> fromXMLData(const platform::foundation::Data& xmlData);

  [[nodiscard]] const platform::foundation::PropertyListValue& plist() const { return *plist_; }

  // The XML form (version 1.0) as text; none when it cannot be written.
  [[nodiscard]] std::optional<std::string> convertToXML() const;
  // The binary form; none when it cannot be written.
  [[nodiscard]] std::optional<platform::foundation::Data> convertToBinary() const;

 private:
  explicit PlistConverter(std::shared_ptr<const platform::foundation::PropertyListValue> plist)
      : plist_(std::move(plist)) {}
  // Shared by copies: the converter is a reference type.
  std::shared_ptr<const platform::foundation::PropertyListValue> plist_;
};

}  // namespace lx::utils
