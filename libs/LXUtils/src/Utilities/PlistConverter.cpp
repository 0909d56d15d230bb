#include "LXUtils/Utilities/PlistConverter.h"

#include "Foundation/PropertyListSerialization.h"

namespace lx::utils {

using platform::foundation::PropertyListFormat;
using platform::foundation::PropertyListSerialization;

std::optional<PlistConverter> PlistConverter::fromBinaryData(const platform::foundation::Data& binaryData) {
  auto read = PropertyListSerialization::propertyListFromData(binaryData);
  if (!read.value) return std::nullopt;
  return PlistConverter(std::make_shared<const platform::foundation::PropertyListValue>(std::move(*read.value)));
}

std::optional<PlistConverter> PlistConverter::fromXMLData(const platform::foundation::Data& xmlData) {
  return fromBinaryData(xmlData);
}

std::optional<std::string> PlistConverter::convertToXML() const {
  auto written = PropertyListSerialization::dataFromPropertyList(*plist_, PropertyListFormat::xml);
  if (!written.data) return std::nullopt;
  return platform::foundation::stringFromData(*written.data);  // the writer checked the texts are UTF-8
}

std::optional<platform::foundation::Data> PlistConverter::convertToBinary() const {
  return PropertyListSerialization::dataFromPropertyList(*plist_, PropertyListFormat::binary).data;
}

}  // namespace lx::utils
