#include "Foundation/Image.h"

#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform::foundation {

namespace {

std::uint32_t bigEndian32(const Data& data, std::size_t at) {
  return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
         std::uint32_t{data[at + 3]};
}
std::uint32_t bigEndian16(const Data& data, std::size_t at) { return (std::uint32_t{data[at]} << 8) | data[at + 1]; }
std::uint32_t littleEndian16(const Data& data, std::size_t at) { return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8); }

bool startsWith(const Data& data, std::string_view prefix) {
  return data.size() >= prefix.size() && std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

std::optional<DecodedImage> sized(std::string format, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  return DecodedImage{std::move(format), CGSize{static_cast<CGFloat>(width), static_cast<CGFloat>(height)}, nullptr};
}

// Signature, then the IHDR chunk (length 13) with width and height, then its CRC.
std::optional<DecodedImage> png(const Data& data) {
  static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
  if (!startsWith(data, signature) || data.size() < 33) return std::nullopt;
  if (bigEndian32(data, 8) != 13 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  const auto width = bigEndian32(data, 16);
  const auto height = bigEndian32(data, 20);
  if (width > 0x7FFFFFFFU || height > 0x7FFFFFFFU) return std::nullopt;
  return sized("png", width, height);
}

std::optional<DecodedImage> gif(const Data& data) {
  if ((!startsWith(data, "GIF87a") && !startsWith(data, "GIF89a")) || data.size() < 13) return std::nullopt;
  return sized("gif", littleEndian16(data, 6), littleEndian16(data, 8));
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
std::optional<DecodedImage> jpeg(const Data& data) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) return std::nullopt;
    while (at + 1 < data.size() && data[at + 1] == 0xFF) ++at;  // fill bytes
    if (at + 1 >= data.size()) return std::nullopt;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || at + 4 > data.size()) return std::nullopt;
    const std::size_t length = bigEndian16(data, at + 2);
    if (length < 2) return std::nullopt;
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (length < 7 || at + 9 > data.size()) return std::nullopt;
      return sized("jpeg", bigEndian16(data, at + 7), bigEndian16(data, at + 5));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

class HeaderDecoder final : public ImageDecoder {
 public:
  std::optional<DecodedImage> decode(const Data& data) const override {
    if (auto image = png(data)) return image;
    if (auto image = gif(data)) return image;
    return jpeg(data);
  }
};

std::mutex decoderMutex;

std::shared_ptr<const ImageDecoder>& installedDecoder() {
  static auto* decoder = new std::shared_ptr<const ImageDecoder>(Image::defaultDecoder());
  return *decoder;
}

}  // namespace

std::shared_ptr<const Image> Image::make(const Data& data) {
  std::shared_ptr<const ImageDecoder> decoder;
  {
    std::lock_guard lock(decoderMutex);
    decoder = installedDecoder();
  }
  auto decoded = decoder->decode(data);
  if (!decoded) return nullptr;
  return std::make_shared<const Image>(std::move(*decoded), data);
}

Image::Image(DecodedImage decoded, Data data) : decoded_(std::move(decoded)), data_(std::move(data)) {}

std::shared_ptr<const ImageDecoder> Image::setDecoder(std::shared_ptr<const ImageDecoder> decoder) {
  if (!decoder) decoder = defaultDecoder();
  std::lock_guard lock(decoderMutex);
  return std::exchange(installedDecoder(), std::move(decoder));
}

std::shared_ptr<const ImageDecoder> Image::defaultDecoder() {
  static const auto* decoder = new std::shared_ptr<const ImageDecoder>(std::make_shared<HeaderDecoder>());
  return *decoder;
}

}  // namespace platform::foundation
