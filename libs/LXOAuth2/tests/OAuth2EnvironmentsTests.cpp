#include <gtest/gtest.h>

#include "LXOAuth2/Core/OAuth2Environments.h"

namespace lx::oauth2 {
namespace {

TEST(AppendingPathComponentTests, JoinsWithExactlyOneSlashAndKeepsTheQuery) {
  struct Row {
    const char* base;
    const char* component;
    const char* expected;
  };
  const Row rows[] = {
      {"https://auth.example.com", "/tokens/v4/api/oauth2/token", "https://auth.example.com/tokens/v4/api/oauth2/token"},
      {"https://auth.example.com/", "/tokens/x", "https://auth.example.com/tokens/x"},
      {"https://auth.example.com/base", "tokens/x", "https://auth.example.com/base/tokens/x"},
      {"https://auth.example.com/base/", "auth/v3/api", "https://auth.example.com/base/auth/v3/api"},
      {"http://127.0.0.1:8080?env=test", "/a", "http://127.0.0.1:8080/a?env=test"},
      {"https://h/p#frag", "q", "https://h/p/q#frag"},
      {"https://h/p", "", "https://h/p"},
  };
  for (const auto& row : rows) {
    const auto base = platform::foundation::URL::fromString(row.base);
    ASSERT_TRUE(base) << row.base;
    EXPECT_EQ(appendingPathComponent(*base, row.component).absoluteString(), row.expected) << row.base;
  }
}

}  // namespace
}  // namespace lx::oauth2
