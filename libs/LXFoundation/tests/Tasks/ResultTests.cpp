#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {
namespace {

Error named(const std::string& name) { return GenericError(name, "test", 1, "f"); }

std::vector<std::string> messagesOf(const Error& error) {
  std::vector<std::string> messages;
  for (const auto& e : error.as<ErrorList>()->errors) messages.push_back(e.as<GenericError>()->message);
  return messages;
}

TEST(ResultTest, AccessorsTellSuccessFromFailure) {
  const Result<int> success = 3;
  const Result<int> failure = named("E");
  EXPECT_TRUE(success.isSuccess());
  EXPECT_FALSE(success.isFailure());
  EXPECT_EQ(success.value(), 3);
  EXPECT_EQ(success.error(), std::nullopt);
  EXPECT_NO_THROW(success.throwIfError());
  EXPECT_EQ(success.get(), 3);

  EXPECT_TRUE(failure.isFailure());
  EXPECT_EQ(failure.value(), std::nullopt);
  EXPECT_EQ(failure.error()->as<GenericError>()->message, "E");
  EXPECT_THROW(failure.throwIfError(), Error);
  EXPECT_THROW((void)failure.get(), Error);

  EXPECT_TRUE(Result<void>::success().isSuccess());
  EXPECT_TRUE(Result<void>(named("E")).isFailure());
}

TEST(ResultTest, AnalysisCallsExactlyOneCallback) {
  int successCalls = 0;
  int failureCalls = 0;
  const Result<int> failure = Result<int>::materializeAsResult([]() -> int { throw named("boom"); });
  const std::string seen = failure.analysis(
      [&](int) {
        ++successCalls;
        return std::string("value");
      },
      [&](const Error& error) {
        ++failureCalls;
        return error.as<GenericError>()->message;
      });
  EXPECT_EQ(seen, "boom");
  EXPECT_EQ(successCalls, 0);
  EXPECT_EQ(failureCalls, 1);

  EXPECT_EQ(Result<int>::materializeAsResult([] { return 5; }).value(), 5);
  // Other exceptions become generic errors.
  auto other = Result<void>::materializeAsResult([] { throw std::runtime_error("disk"); });
  ASSERT_TRUE(other.isFailure());
  EXPECT_TRUE(other.error()->is<GenericError>());
}

TEST(ResultTest, ZipCollectsEveryErrorInArgumentOrder) {
  auto both = zip(Result<int>(1), Result<std::string>("a"));
  ASSERT_TRUE(both.isSuccess());
  EXPECT_EQ(*both.value(), (std::tuple<int, std::string>{1, "a"}));

  auto one = zip(Result<int>(1), Result<int>(named("E")));
  EXPECT_EQ(messagesOf(*one.error()), std::vector<std::string>{"E"});

  auto two = zip(Result<int>(named("E1")), Result<int>(named("E2")), Result<int>(3), Result<void>(named("E3")));
  EXPECT_EQ(messagesOf(*two.error()), (std::vector<std::string>{"E1", "E2", "E3"}));
}

TEST(ResultTest, ZipOfASequence) {
  EXPECT_EQ(zip(std::vector<Result<int>>{}).value(), std::vector<int>{});
  EXPECT_EQ(zip(std::vector<Result<int>>{1, 2, 3}).value(), (std::vector<int>{1, 2, 3}));
  auto failed = zip(std::vector<Result<int>>{1, named("second"), 3, named("fourth")});
  EXPECT_EQ(messagesOf(*failed.error()), (std::vector<std::string>{"second", "fourth"}));
}

Result<int> half(int value) {
  if (value % 2 != 0) return named("odd");
  return value / 2;
}

Result<int> quarter(int value) {
  const int halved = LX_TRY(half(value));
  return LX_TRY(half(halved));
}

TEST(ResultTest, TryReturnsTheFirstFailure) {
  EXPECT_EQ(quarter(8).value(), 2);
  EXPECT_EQ(quarter(6).error()->as<GenericError>()->message, "odd");
}

}  // namespace
}  // namespace lx::foundation
