#include "AppKit/NSImage.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <system_error>

namespace platform::appkit {

using foundation::CGSize;
using foundation::Data;
using foundation::Image;

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

const std::array<std::uint32_t, 256>& crcTable() {
  static const auto table = [] {
    std::array<std::uint32_t, 256> values{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      values[n] = c;
    }
    return values;
  }();
  return table;
}

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count) {
  const auto& table = crcTable();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < count; ++i) c = table[(c ^ bytes[i]) & 0xffu] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::uint32_t readUInt32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// Colour types and the bit depths the format allows for each.
bool validDepth(std::uint8_t colourType, std::uint8_t depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

bool isPlainComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

}  // namespace

std::optional<CGSize> checkedPNGSize(const Data& data, const ImageLimits& limits) {
  if (data.size() > limits.maxBytes || data.size() < kSignature.size()) return std::nullopt;
  if (!std::equal(kSignature.begin(), kSignature.end(), data.begin())) return std::nullopt;
  std::size_t offset = kSignature.size();
  std::optional<CGSize> size;
  bool sawData = false;
  while (true) {
    if (data.size() - offset < 12) return std::nullopt;  // length, type, CRC
    const std::uint32_t length = readUInt32(&data[offset]);
    if (length > 0x7fffffffu || length > data.size() - offset - 12) return std::nullopt;
    const std::uint8_t* type = &data[offset + 4];
    const std::uint8_t* payload = type + 4;
    if (crc32(type, length + 4) != readUInt32(payload + length)) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (!size) {
      if (name != "IHDR" || length != 13) return std::nullopt;
      const std::uint32_t width = readUInt32(payload);
      const std::uint32_t height = readUInt32(payload + 4);
      if (width == 0 || height == 0 || width > limits.maxPixelWidth || height > limits.maxPixelHeight) return std::nullopt;
      if (!validDepth(payload[9], payload[8]) || payload[10] != 0 || payload[11] != 0 || payload[12] > 1) return std::nullopt;
      size = CGSize{static_cast<double>(width), static_cast<double>(height)};
    } else if (name == "IHDR") {
      return std::nullopt;
    } else if (name == "IDAT") {
      sawData = true;
    } else if (name == "IEND") {
      // IEND ends the stream; trailing bytes are tolerated as decoders do.
      return sawData && length == 0 ? size : std::nullopt;
    }
    offset += 12 + static_cast<std::size_t>(length);
  }
}

ImageRef imageWithData(const Data& data, const ImageLimits& limits) {
  const auto size = checkedPNGSize(data, limits);
  if (!size) return nullptr;
  return std::make_shared<const Image>(foundation::DecodedImage{"png", *size, nullptr}, data);
}

ImageRef imageWithContentsOfFile(const std::filesystem::path& path, const ImageLimits& limits) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  const auto fileSize = std::filesystem::file_size(path, error);
  if (error || fileSize > limits.maxBytes) return nullptr;
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  Data data(static_cast<std::size_t>(fileSize));
  file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (file.gcount() != static_cast<std::streamsize>(data.size())) return nullptr;
  return imageWithData(data, limits);
}

ImageRef imageNamed(std::string_view name, const foundation::Bundle& bundle, const ImageLimits& limits) {
  if (!isPlainComponent(name) || !bundle.resourceURL()) return nullptr;
  return imageWithContentsOfFile(*bundle.resourceURL() / "Assets" / (std::string(name) + ".png"), limits);
}

std::optional<Data> pngData(const Image& image, std::optional<CGSize> sizeHint) {
  if (image.format() != "png" || !checkedPNGSize(image.data(), ImageLimits{image.data().size(), INT64_MAX, INT64_MAX})) {
    return std::nullopt;
  }
  if (sizeHint && !(*sizeHint == image.size())) return std::nullopt;
  return image.data();
}

}  // namespace platform::appkit
