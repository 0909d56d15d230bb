#pragma once

// WebArchive and WebResource: a web page with the resources and frame archives it needs,
// read and written as a property list in the web engine's archive layout
// ("WebMainResource", "WebSubresources", "WebSubframeArchives", "WebResourceData", ...).
//
// Guarantees:
// - makeData() writes the binary format; fromData() reads any property-list format.
// - Optional fields are written only when present: an absent list is left out, an empty
//   list is written as an empty array, and both read back as they were.
// - Reading gives the whole archive or an error (NSCocoaErrorDomain: 3840 for bytes that
//   are not a property list, 4865 for a missing key, 4864 for a value of the wrong type);
//   keys the layout does not name are ignored. Hostile property lists are refused by the
//   reader (PropertyListSerialization.h).
//
//   auto archive = WebArchive::fromData(bytes);
//   if (archive) show(archive.get().mainResource);

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/PropertyList.h"
#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::utils {

struct WebResource {
  WebResource() = default;
  WebResource(platform::foundation::Data data, std::string mimeType, std::string urlString,
              std::optional<std::string> frameName = std::nullopt,
              std::optional<std::string> textEncodingName = std::nullopt)
      : data(std::move(data)),
        mimeType(std::move(mimeType)),
        urlString(std::move(urlString)),
        frameName(std::move(frameName)),
        textEncodingName(std::move(textEncodingName)) {}

  platform::foundation::Data data;
  std::string mimeType;
  std::string urlString;
  std::optional<std::string> frameName;
  std::optional<std::string> textEncodingName;

  // The address made from urlString; none when it is not a valid address.
  [[nodiscard]] std::optional<platform::foundation::URL> url() const;

  friend bool operator==(const WebResource&, const WebResource&) = default;
};

struct WebArchive {
  WebArchive() = default;
  explicit WebArchive(WebResource mainResource, std::optional<std::vector<WebResource>> subresources = std::nullopt,
                      std::optional<std::vector<WebArchive>> subframeArchives = std::nullopt)
      : mainResource(std::move(mainResource)),
        subresources(std::move(subresources)),
        subframeArchives(std::move(subframeArchives)) {}

  WebResource mainResource;
  std::optional<std::vector<WebResource>> subresources;
  std::optional<std::vector<WebArchive>> subframeArchives;

  // The archive in `data`, a property list of any format.
  [[nodiscard]] static foundation::Result<WebArchive> fromData(const platform::foundation::Data& data);
  // The archive as a binary property list.
  [[nodiscard]] foundation::Result<platform::foundation::Data> makeData() const;

  friend bool operator==(const WebArchive&, const WebArchive&) = default;
};

// The property-list dictionaries of the layout, and back.
[[nodiscard]] platform::foundation::PropertyListValue propertyListValue(const WebResource& resource);
[[nodiscard]] platform::foundation::PropertyListValue propertyListValue(const WebArchive& archive);
[[nodiscard]] foundation::Result<WebResource> webResource(const platform::foundation::PropertyListValue& value);
[[nodiscard]] foundation::Result<WebArchive> webArchive(const platform::foundation::PropertyListValue& value);

}  // namespace lx::utils
