#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "LXFoundation/Foundation/Cancellation.h"

namespace lx::foundation {
namespace {

TEST(CancellationTest, TokenReadsTheSourcesFlagAndCancelOnlyGoesOneWay) {
  CancellationSource source;
  const CancellationToken copy = source.token();
  EXPECT_EQ(&source.token(), &source.token());
  EXPECT_FALSE(copy.isCancelled());
  EXPECT_TRUE(copy.throwIfCancelled().isSuccess());

  source.cancel();
  source.cancel();
  EXPECT_TRUE(source.token().isCancelled());
  EXPECT_TRUE(copy.isCancelled());
  auto result = copy.throwIfCancelled();
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(CancellationToken::Error::operationCancelled));
}

TEST(CancellationTest, EndingTheSourceCancelsATokenThatOutlivesIt) {
  std::optional<CancellationToken> token;
  {
    CancellationSource source;
    token.emplace(source.token());
    EXPECT_FALSE(token->isCancelled());
  }
  EXPECT_TRUE(token->isCancelled());
  EXPECT_TRUE(token->throwIfCancelled().isFailure());
}

TEST(CancellationTest, CallbackThatKeepsTheSourceAliveKeepsTheTokenUncancelled) {
  auto source = std::make_shared<CancellationSource>();
  const CancellationToken token = source->token();
  std::function<void()> callback = [source] { source->keepAlive(); };
  source.reset();
  EXPECT_FALSE(token.isCancelled());
  callback = nullptr;
  EXPECT_TRUE(token.isCancelled());
}

TEST(CancellationTest, CancelOnAnotherThreadIsSeenByAReader) {
  CancellationSource source;
  const CancellationToken token = source.token();
  std::atomic<bool> readerStarted{false};
  std::thread reader([&] {
    readerStarted = true;
    while (!token.isCancelled()) std::this_thread::yield();
  });
  while (!readerStarted) std::this_thread::yield();
  source.cancel();
  reader.join();
  EXPECT_TRUE(token.isCancelled());
}

TEST(CancellationTest, ErrorValuesAreAllEqualAndDescribeTheirCase) {
  const Error error = CancellationToken::Error();
  EXPECT_TRUE(error.matches(CancellationToken::Error::operationCancelled));
  EXPECT_EQ(error.sanitizedDescription(),
            "{Domain=LXFoundation.CancellationToken.Error, Code=0, Case=operationCancelled}");
}

}  // namespace
}  // namespace lx::foundation
