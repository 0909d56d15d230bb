#include "LXFoundation/FoundationExtensions/DataDigests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lx::foundation {
namespace {

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

// The one-block and multi-block examples of FIPS 180-4 (NIST's "SHA examples"), and the
// empty message.
TEST(DataDigestsTests, digestsMatchTheFIPS180Vectors) {
  struct Case {
    std::string message;
    std::string sha1;
    std::string sha256;
    std::string sha384;
  };
  const Case cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
       "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259", "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1",
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
  };
  for (const Case& c : cases) {
    const Data message = bytes(c.message);
    EXPECT_EQ(sha1String(message), c.sha1) << c.message;
    EXPECT_EQ(sha256String(message), c.sha256) << c.message;
    EXPECT_EQ(sha384String(message), c.sha384) << c.message;
  }
  EXPECT_EQ(sha256String(Data(1'000'000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(sha1(Data()).size(), 20u);
  EXPECT_EQ(sha384(bytes("x")).size(), 48u);
  EXPECT_EQ(digest(bytes("abc"), HashAlgorithm::sha256()), sha256(bytes("abc")));
  EXPECT_EQ(HashAlgorithm::sha384().length(), 48);
}

TEST(DataDigestsTests, hexIsLowerCaseTwoDigitsAByte) {
  EXPECT_EQ(hexEncodedString(Data{0x0A, 0xFF}), "0aff");
  EXPECT_EQ(hexEncodedString(Data{0x00, 0x01}), "0001");
  EXPECT_EQ(hexEncodedString(Data()), "");
}

// RFC 4648, section 10, with the padding left out, and the URL-safe alphabet.
TEST(DataDigestsTests, urlSafeBase64HasNoPadding) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg"},         {"fo", "Zm8"},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [input, expected] : vectors) EXPECT_EQ(urlSafeBase64EncodedString(bytes(input)), expected) << input;
  EXPECT_EQ(urlSafeBase64EncodedString(Data{0xFB}), "-w");
  EXPECT_EQ(urlSafeBase64EncodedString(Data{0xFF, 0xFF}), "__8");
  EXPECT_EQ(urlSafeBase64EncodedString(Data{0xFB, 0xFF, 0xBF}), "-_-_");
}

TEST(DataDigestsTests, appendAndTypedViews) {
  Data data{0x01};
  append(data, "h\u00E9");
  EXPECT_EQ(data, (Data{0x01, 'h', 0xC3, 0xA9}));
  append(data, "\xFF");
  EXPECT_EQ(data.size(), 7u);  // the ill-formed byte became U+FFFD

  Data ten(10, 0);
  const auto count = withUnsafeBuffer<std::uint32_t>(ten, [](std::span<const std::uint32_t> view) { return view.size(); });
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(withUnsafeBuffer<std::uint32_t>(Data(), [](std::span<const std::uint32_t> view) { return view.size(); }), 0u);
  withUnsafeMutableBuffer<std::uint16_t>(ten, [](std::span<std::uint16_t> view) {
    for (auto& element : view) element = 0x0101;
  });
  EXPECT_EQ(ten, Data(10, 0x01));
  EXPECT_THROW(withUnsafeBuffer<std::uint8_t>(ten, [](auto) -> int { throw std::runtime_error("passes through"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace lx::foundation
