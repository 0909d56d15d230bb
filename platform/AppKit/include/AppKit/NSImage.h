#pragma once

// Images of the user-interface kit, as far as the tone images need them: made from PNG bytes,
// read from a file, looked up by name in a bundle's asset folder, and written back as PNG.
//
// Guarantees:
// - Only whole, well-formed PNG streams within the limits give an image (see README.md);
//   anything else (truncated, corrupted, another format, too large in bytes or pixels) gives
//   none, never a half-made image and never a failure. Files above the byte limit are not read.
// - The images are platform::foundation::Image objects of format "png" that keep the bytes
//   they were made from.
// - Every function may run on any thread; nothing here keeps state.
//
//   auto image = platform::appkit::imageWithData(bytes);           // none unless a good PNG
//   auto bytes = image ? platform::appkit::pngData(*image) : std::nullopt;

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/Bundle.h"
#include "Foundation/Data.h"
#include "Foundation/Geometry.h"
#include "Foundation/Image.h"

namespace platform::appkit {

using ImageRef = std::shared_ptr<const foundation::Image>;

struct ImageLimits {
  std::size_t maxBytes = 8u * 1024u * 1024u;
  std::int64_t maxPixelWidth = 4096;
  std::int64_t maxPixelHeight = 4096;
};

// The pixel size of a well-formed PNG stream within `limits`, or none.
[[nodiscard]] std::optional<foundation::CGSize> checkedPNGSize(const foundation::Data& data, const ImageLimits& limits = {});

// The image of PNG bytes, or none.
[[nodiscard]] ImageRef imageWithData(const foundation::Data& data, const ImageLimits& limits = {});
// The image in the file at `path`, or none (missing, unreadable, too large or no PNG).
[[nodiscard]] ImageRef imageWithContentsOfFile(const std::filesystem::path& path, const ImageLimits& limits = {});
// NSImage(named:in:): the image `name` of the bundle's asset folder
// (<resourceURL>/Assets/<name>.png), or none; a name that is not one plain path component
// gives none.
[[nodiscard]] ImageRef imageNamed(std::string_view name, const foundation::Bundle& bundle, const ImageLimits& limits = {});

// NSImage.pngData(sizeHint:): the image as PNG bytes at its own size; none when it cannot be
// encoded (an image not made from PNG bytes, or a size hint other than its own size).
[[nodiscard]] std::optional<foundation::Data> pngData(const foundation::Image& image,
                                                      std::optional<foundation::CGSize> sizeHint = std::nullopt);

}  // namespace platform::appkit
