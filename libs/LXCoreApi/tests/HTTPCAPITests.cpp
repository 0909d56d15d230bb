#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXCoreApi/backend/HTTPCAPI.h"

namespace lx::coreapi {
namespace {

TEST(HTTPCAPITests, EncodesAWordAsOnePathSegment) {
  const std::vector<std::pair<std::string, std::string>> rows{
      {"word", "word"},
      {"Az09-._~", "Az09-._~"},
      {"a/b", "a%2Fb"},
      {"a b", "a%20b"},
      {"?x=1#frag", "%3Fx%3D1%23frag"},
      {"100%", "100%25"},
      {"../..", "..%2F.."},
      {"caf\u00e9", "caf%C3%A9"},
      {"e\u0301", "e%CC%81"},
      {"\U0001F600", "%F0%9F%98%80"},
      {"\U0001F1EB\U0001F1F7", "%F0%9F%87%AB%F0%9F%87%B7"},
      {"a\r\nb", "a%0D%0Ab"},
      {std::string("nul\0x", 5), "nul%00x"},
  };
  for (const auto& [word, encoded] : rows) EXPECT_EQ(percentEncodedPathSegment(word), encoded) << word;
}

}  // namespace
}  // namespace lx::coreapi
