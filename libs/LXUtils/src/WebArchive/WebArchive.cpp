#include "LXUtils/WebArchive/WebArchive.h"

#include "Foundation/PropertyListSerialization.h"

namespace lx::utils {
namespace {

using platform::foundation::PropertyListValue;
using Dictionary = PropertyListValue::Dictionary;

constexpr const char* kMainResource = "WebMainResource";
constexpr const char* kSubresources = "WebSubresources";
constexpr const char* kSubframeArchives = "WebSubframeArchives";
constexpr const char* kData = "WebResourceData";
constexpr const char* kMIMEType = "WebResourceMIMEType";
constexpr const char* kURL = "WebResourceURL";
constexpr const char* kFrameName = "WebResourceFrameName";
constexpr const char* kTextEncodingName = "WebResourceTextEncodingName";

foundation::PlatformError cocoaError(std::int64_t code, std::string description) {
  return foundation::PlatformError("NSCocoaErrorDomain", code, {{"NSDebugDescription", std::move(description)}});
}
foundation::PlatformError missingKey(const std::string& key) {
  return cocoaError(4865, "No value associated with key " + key + ".");
}
foundation::PlatformError wrongType(const std::string& key) {
  return cocoaError(4864, "The value for key " + key + " has the wrong type.");
}

foundation::Result<const Dictionary*> dictionaryOf(const PropertyListValue& value, const std::string& what) {
  const auto* dictionary = value.asDictionary();
  if (dictionary == nullptr) return wrongType(what);
  return dictionary;
}

template <class T>
foundation::Result<const T*> required(const Dictionary& dictionary, const std::string& key,
                                      const T* (PropertyListValue::*as)() const) {
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return missingKey(key);
  const T* value = (found->second.*as)();
  if (value == nullptr) return wrongType(key);
  return value;
}

foundation::Result<std::optional<std::string>> optionalText(const Dictionary& dictionary, const std::string& key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return std::optional<std::string>();
  const auto* text = found->second.asString();
  if (text == nullptr) return wrongType(key);
  return std::optional<std::string>(*text);
}

template <class T, class Decode>
foundation::Result<std::optional<std::vector<T>>> optionalList(const Dictionary& dictionary, const std::string& key,
                                                               Decode decode) {
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return std::optional<std::vector<T>>();
  const auto* array = found->second.asArray();
  if (array == nullptr) return wrongType(key);
  std::vector<T> list;
  list.reserve(array->size());
  for (const auto& element : *array) {
    auto decoded = decode(element);
    if (!decoded) return decoded.error().value();
    list.push_back(std::move(decoded).get());
  }
  return std::optional<std::vector<T>>(std::move(list));
}

}  // namespace

std::optional<platform::foundation::URL> WebResource::url() const {
  return platform::foundation::URL::fromString(urlString);
}

PropertyListValue propertyListValue(const WebResource& resource) {
  Dictionary dictionary{{kData, resource.data}, {kMIMEType, resource.mimeType}, {kURL, resource.urlString}};
  if (resource.frameName) dictionary.emplace(kFrameName, *resource.frameName);
  if (resource.textEncodingName) dictionary.emplace(kTextEncodingName, *resource.textEncodingName);
  return dictionary;
}

PropertyListValue propertyListValue(const WebArchive& archive) {
  Dictionary dictionary{{kMainResource, propertyListValue(archive.mainResource)}};
  if (archive.subresources) {
    PropertyListValue::Array list;
    for (const auto& resource : *archive.subresources) list.push_back(propertyListValue(resource));
    dictionary.emplace(kSubresources, std::move(list));
  }
  if (archive.subframeArchives) {
    PropertyListValue::Array list;
    for (const auto& frame : *archive.subframeArchives) list.push_back(propertyListValue(frame));
    dictionary.emplace(kSubframeArchives, std::move(list));
  }
  return dictionary;
}

foundation::Result<WebResource> webResource(const PropertyListValue& value) {
  const Dictionary* dictionary = LX_TRY(dictionaryOf(value, "WebResource"));
  WebResource resource;
  resource.data = *LX_TRY(required(*dictionary, kData, &PropertyListValue::asData));
  resource.mimeType = *LX_TRY(required(*dictionary, kMIMEType, &PropertyListValue::asString));
  resource.urlString = *LX_TRY(required(*dictionary, kURL, &PropertyListValue::asString));
  resource.frameName = LX_TRY(optionalText(*dictionary, kFrameName));
  resource.textEncodingName = LX_TRY(optionalText(*dictionary, kTextEncodingName));
  return resource;
}

foundation::Result<WebArchive> webArchive(const PropertyListValue& value) {
  const Dictionary* dictionary = LX_TRY(dictionaryOf(value, "WebArchive"));
  auto main = dictionary->find(kMainResource);
  if (main == dictionary->end()) return missingKey(kMainResource);
  WebArchive archive;
  archive.mainResource = LX_TRY(webResource(main->second));
  archive.subresources = LX_TRY(optionalList<WebResource>(*dictionary, kSubresources, webResource));
  archive.subframeArchives = LX_TRY(optionalList<WebArchive>(*dictionary, kSubframeArchives, webArchive));
  return archive;
}

foundation::Result<WebArchive> WebArchive::fromData(const platform::foundation::Data& data) {
  auto read = platform::foundation::PropertyListSerialization::propertyListFromData(data);
  if (!read.value) return cocoaError(3840, read.error);
  return webArchive(*read.value);
}

foundation::Result<platform::foundation::Data> WebArchive::makeData() const {
  auto written = platform::foundation::PropertyListSerialization::dataFromPropertyList(
      propertyListValue(*this), platform::foundation::PropertyListFormat::binary);
  if (!written.data) return cocoaError(3851, written.error);
  return std::move(*written.data);
}

}  // namespace lx::utils
