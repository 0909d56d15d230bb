#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/JSONStringEscaping.h"

namespace lx::coreapi {
namespace {

// Each row: input bytes, the escaped contents, and what a JSON parser reads back.
TEST(JSONStringEscapingTests, EscapesWhatRFC8259RequiresAndKeepsEverythingElse) {
  struct Row {
    std::string input;
    std::string escaped;
    std::string readBack;
  };
  const Row rows[] = {
      {"plain", "plain", "plain"},
      {"say \"hi\"", "say \\\"hi\\\"", "say \"hi\""},
      {"C:\\dir", "C:\\\\dir", "C:\\dir"},
      {"line\r\nnext\ttab", "line\\r\\nnext\\ttab", "line\r\nnext\ttab"},
      {std::string("nul\0x", 5), "nul\\u0000x", std::string("nul\0x", 5)},
      {"\x01\x1f\b\f", "\\u0001\\u001f\\b\\f", "\x01\x1f\b\f"},
      {"del\x7f/", "del\x7f/", "del\x7f/"},
      {"\xF0\x9F\x98\x80 e\xCC\x81 \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xF0\x9F\x98\x80 e\xCC\x81 \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
       "\xF0\x9F\x98\x80 e\xCC\x81 \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
      // Ill-formed UTF-8: a lone continuation byte, a truncated sequence, an encoded surrogate,
      // an overlong form.
      {"a\x80z", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
      {"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.escaped);
    const std::string escaped = jsonStringContents(row.input);
    EXPECT_EQ(escaped, row.escaped);
    EXPECT_EQ(nlohmann::json::parse("\"" + escaped + "\"").get<std::string>(), row.readBack);
  }
}

}  // namespace
}  // namespace lx::coreapi
