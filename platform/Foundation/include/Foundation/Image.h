#pragma once

// Image: an opaque, immutable picture made from encoded bytes.
//
// Guarantees:
// - Image::make(bytes) asks the installed decoder; it gives none when the bytes are no image
//   it knows, never a half-made image, and never fails otherwise.
// - The default decoder checks the headers of PNG, GIF and JPEG data and reads their pixel
//   size; it does not decode pixels. A decoder of its own (the user interface's toolkit, or a
//   test's) can be installed in its place at any time, from any thread.
// - Images are shared objects; code compares them by identity (the same pointer).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Foundation/Geometry.h"

namespace platform::foundation {

// What a decoder found in the bytes.
struct DecodedImage {
  std::string format;  // "png", "gif", "jpeg", or the decoder's own name
  CGSize size;         // in pixels
  // What the decoder keeps of the picture (its pixels, a toolkit's image); may be null.
  std::shared_ptr<const void> representation;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // The picture in `data`, or none when `data` is no image. Called from any thread.
  [[nodiscard]] virtual std::optional<DecodedImage> decode(const Data& data) const = 0;
};

class Image {
 public:
  // An image of `data` by the installed decoder; none when it is no image.
  [[nodiscard]] static std::shared_ptr<const Image> make(const Data& data);

  Image(DecodedImage decoded, Data data);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  [[nodiscard]] const std::string& format() const { return decoded_.format; }
  [[nodiscard]] CGSize size() const { return decoded_.size; }
  [[nodiscard]] const std::shared_ptr<const void>& representation() const { return decoded_.representation; }
  // The bytes the image was made from.
  [[nodiscard]] const Data& data() const { return data_; }

  // Installs `decoder` (null: the default one) and returns the previous one.
  static std::shared_ptr<const ImageDecoder> setDecoder(std::shared_ptr<const ImageDecoder> decoder);
  // The header-checking decoder described above.
  [[nodiscard]] static std::shared_ptr<const ImageDecoder> defaultDecoder();

 private:
  DecodedImage decoded_;
  Data data_;
};

}  // namespace platform::foundation
