#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Foundation/Image.h"

namespace platform::foundation {
namespace {

Data bytes(std::initializer_list<int> values) {
  Data data;
  for (int value : values) data.push_back(static_cast<std::uint8_t>(value));
  return data;
}

Data append(Data data, const Data& more) {
  data.insert(data.end(), more.begin(), more.end());
  return data;
}

Data png(std::uint32_t width, std::uint32_t height) {
  Data data = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  for (std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return append(data, bytes({8, 6, 0, 0, 0, 0, 0, 0, 0}));
}

Data jpeg(std::uint32_t width, std::uint32_t height) {
  const Data app0 = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  const Data sof0 = bytes({0xFF, 0xC0, 0, 11, 8, static_cast<int>(height >> 8), static_cast<int>(height & 0xFF),
                           static_cast<int>(width >> 8), static_cast<int>(width & 0xFF), 1, 1, 0x11, 0});
  return append(app0, sof0);
}

TEST(ImageTest, TheDefaultDecoderReadsTheSizeOfKnownFormatsAndRefusesTheRest) {
  const Data gif = append(dataFromString("GIF89a"), bytes({3, 0, 2, 0, 0, 0, 0}));
  Data truncatedPNG = png(4, 4);
  truncatedPNG.resize(20);
  Data jpegWithoutFrame = jpeg(1, 1);
  jpegWithoutFrame.resize(20);
  struct Case {
    const char* label;
    Data data;
    std::optional<std::string> format;
    CGSize size;
  } cases[] = {
      {"png", png(640, 480), "png", {640, 480}},
      {"gif", gif, "gif", {3, 2}},
      {"jpeg", jpeg(1024, 768), "jpeg", {1024, 768}},
      {"png of no pixels", png(0, 10), std::nullopt, {}},
      {"png cut short", truncatedPNG, std::nullopt, {}},
      {"jpeg without a frame", jpegWithoutFrame, std::nullopt, {}},
      {"jpeg segment past the end", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}), std::nullopt, {}},
      {"text", dataFromString("<html>not an image</html>"), std::nullopt, {}},
      {"empty", Data(), std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto image = Image::make(c.data);
    if (!c.format) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), *c.format);
    EXPECT_EQ(image->size(), c.size);
    EXPECT_EQ(image->data(), c.data);
  }
}

TEST(ImageTest, AnInstalledDecoderTakesOverUntilTheDefaultComesBack) {
  class Everything final : public ImageDecoder {
   public:
    std::optional<DecodedImage> decode(const Data& data) const override {
      return DecodedImage{"test", CGSize{static_cast<CGFloat>(data.size()), 1}, nullptr};
    }
  };
  auto previous = Image::setDecoder(std::make_shared<Everything>());
  auto image = Image::make(dataFromString("abc"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format(), "test");
  EXPECT_EQ(image->size(), (CGSize{3, 1}));
  Image::setDecoder(nullptr);
  EXPECT_EQ(Image::make(dataFromString("abc")), nullptr);
  Image::setDecoder(previous);
}

}  // namespace
}  // namespace platform::foundation
