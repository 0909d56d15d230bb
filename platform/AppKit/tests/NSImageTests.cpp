#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "AppKit/NSImage.h"

namespace platform::appkit {
namespace {

using foundation::CGSize;
using foundation::Data;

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

void putChunk(Data& png, const std::string& type, const Data& payload) {
  putUInt32(png, static_cast<std::uint32_t>(payload.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), payload.begin(), payload.end());
  putUInt32(png, crc32(&png[start], png.size() - start));
}

Data header(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8, std::uint8_t colour = 6) {
  Data payload;
  putUInt32(payload, width);
  putUInt32(payload, height);
  payload.insert(payload.end(), {depth, colour, 0, 0, 0});
  return payload;
}

// Signature, then the chunks in order.
Data png(const std::vector<std::pair<std::string, Data>>& chunks) {
  Data bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (const auto& [type, payload] : chunks) putChunk(bytes, type, payload);
  return bytes;
}

const Data kData = {0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01};

Data goodPNG(std::uint32_t width = 3, std::uint32_t height = 2) {
  return png({{"IHDR", header(width, height)}, {"IDAT", kData}, {"IEND", {}}});
}

TEST(NSImageTests, OnlyWholeWellFormedPNGsWithinTheLimitsAreImages) {
  Data badCRC = goodPNG();
  badCRC[30] ^= 0x01;  // a byte of the IHDR payload
  Data truncated = goodPNG();
  truncated.resize(truncated.size() - 3);
  Data trailing = goodPNG();
  trailing.push_back(0);
  const struct {
    const char* name;
    Data bytes;
    bool image;
  } cases[] = {
      {"good", goodPNG(), true},
      {"trailing bytes after IEND", trailing, true},
      {"ancillary chunk", png({{"IHDR", header(3, 2)}, {"tEXt", {'a', 0, 'b'}}, {"IDAT", kData}, {"IEND", {}}}), true},
      {"empty", {}, false},
      {"signature only", png({}), false},
      {"truncated in IEND", truncated, false},
      {"cut after IDAT", png({{"IHDR", header(3, 2)}, {"IDAT", kData}}), false},
      {"bad CRC", badCRC, false},
      {"no IDAT", png({{"IHDR", header(3, 2)}, {"IEND", {}}}), false},
      {"IHDR not first", png({{"IDAT", kData}, {"IHDR", header(3, 2)}, {"IEND", {}}}), false},
      {"two IHDR", png({{"IHDR", header(3, 2)}, {"IHDR", header(3, 2)}, {"IDAT", kData}, {"IEND", {}}}), false},
      {"zero width", png({{"IHDR", header(0, 2)}, {"IDAT", kData}, {"IEND", {}}}), false},
      {"bad depth", png({{"IHDR", header(3, 2, 7)}, {"IDAT", kData}, {"IEND", {}}}), false},
      {"wider than the limit", goodPNG(4097, 1), false},
      {"taller than the limit", goodPNG(1, 1'000'000), false},
      {"huge announced size", goodPNG(0xffffffffu, 0xffffffffu), false},
      {"GIF", Data{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = imageWithData(c.bytes);
    EXPECT_EQ(image != nullptr, c.image);
  }
  const auto image = imageWithData(goodPNG(3, 2));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format(), "png");
  EXPECT_EQ(image->size(), (CGSize{3, 2}));
  EXPECT_EQ(imageWithData(goodPNG(4096, 4096)) != nullptr, true);

  // The byte limit is checked before anything else.
  EXPECT_EQ(imageWithData(goodPNG(), ImageLimits{goodPNG().size() - 1, 4096, 4096}), nullptr);
}

TEST(NSImageTests, PNGDataGivesTheBytesBackAtTheImagesOwnSize) {
  const auto image = imageWithData(goodPNG(3, 2));
  ASSERT_TRUE(image);
  EXPECT_EQ(pngData(*image), goodPNG(3, 2));
  EXPECT_EQ(pngData(*image, CGSize{3, 2}), goodPNG(3, 2));
  EXPECT_EQ(pngData(*image, CGSize{6, 4}), std::nullopt);
  const auto gif = foundation::Image::make(Data{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
  ASSERT_TRUE(gif);
  EXPECT_EQ(pngData(*gif), std::nullopt);
}

TEST(NSImageTests, FilesAndNamedAssets) {
  std::string pattern = (std::filesystem::temp_directory_path() / "appkit-image-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder(pattern);
  const auto resources = folder / "App.app" / "Contents" / "Resources";
  std::filesystem::create_directories(resources / "Assets");
  const Data bytes = goodPNG();
  std::ofstream(resources / "Assets" / "smile.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(folder / "secret.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const auto bundle = foundation::Bundle::make(folder / "App.app", std::nullopt, resources);

  EXPECT_TRUE(imageNamed("smile", *bundle));
  EXPECT_EQ(imageNamed("frown", *bundle), nullptr);
  for (const char* name : {"", ".", "..", "../../../secret", "Assets/smile", "smile\\x"}) {
    EXPECT_EQ(imageNamed(name, *bundle), nullptr) << name;
  }
  EXPECT_EQ(imageNamed("smile", *foundation::Bundle::make(folder, std::nullopt)), nullptr);  // no resources

  EXPECT_TRUE(imageWithContentsOfFile(folder / "secret.png"));
  EXPECT_EQ(imageWithContentsOfFile(folder / "secret.png", ImageLimits{bytes.size() - 1, 4096, 4096}), nullptr);
  EXPECT_EQ(imageWithContentsOfFile(folder / "missing.png"), nullptr);
  EXPECT_EQ(imageWithContentsOfFile(folder), nullptr);  // a folder
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::appkit
