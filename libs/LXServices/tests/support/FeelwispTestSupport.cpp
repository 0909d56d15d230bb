#include "support/FeelwispTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::services::testing {

using platform::foundation::Data;

namespace {

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < count; ++i) {
    c ^= bytes[i];
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

void putUInt32(Data& data, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(Data& png, const char* type, const Data& payload) {
  putUInt32(png, static_cast<std::uint32_t>(payload.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), payload.begin(), payload.end());
  putUInt32(png, crc32(&png[start], png.size() - start));
}

}  // namespace

Data makePNG(std::uint32_t width, std::uint32_t height) {
  Data png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Data header;
  putUInt32(header, width);
  putUInt32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter method, no interlace
  putChunk(png, "IHDR", header);

  // Raw scanlines (filter byte 0, then the pixels) in stored deflate blocks.
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;
  Data raw(rowBytes * height, 0);
  Data zlib = {0x78, 0x01};
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
    const bool last = offset + length == raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<std::uint8_t>(length));
    zlib.push_back(static_cast<std::uint8_t>(length >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~length));
    zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
    offset += length;
  } while (offset < raw.size());
  std::uint32_t a = 1, b = 0;
  for (const auto byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putUInt32(zlib, (b << 16) | a);
  putChunk(png, "IDAT", zlib);
  putChunk(png, "IEND", {});
  return png;
}

std::string pngText(std::uint32_t width, std::uint32_t height) {
  const Data png = makePNG(width, height);
  return std::string(png.begin(), png.end());
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-services-feelwisp-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) foundation::fatalError("Cannot make a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::shared_ptr<platform::foundation::Bundle> makeAssetBundle(const std::filesystem::path& folder,
                                                              const std::vector<std::string>& imageNames) {
  const auto bundleURL = folder / "App.app";
  const auto resources = bundleURL / "Contents" / "Resources";
  std::filesystem::create_directories(resources / "Assets");
  for (const auto& name : imageNames) {
    const Data png = makePNG(4, 4);
    std::ofstream(resources / "Assets" / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  return platform::foundation::Bundle::make(bundleURL, std::nullopt, resources);
}

}  // namespace lx::services::testing
