#include "Workspace/URLEventCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"

namespace platform::workspace {
namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::RunLoop;
using platform::foundation::URL;

URL url(const char* text) { return *URL::fromString(text); }

TEST(URLEventCenterTests, DeliversOnTheMainQueueInOrderOfPosting) {
  URLEventCenter center;
  std::vector<std::string> received;
  bool onMain = true;
  center.setHandler([&](const URL& u) {
    onMain = onMain && platform::foundation::isMainThread();
    received.push_back(u.absoluteString());
  });
  std::thread poster([&] {
    EXPECT_TRUE(center.post(url("app://oauth?n=1")));
    EXPECT_TRUE(center.post(url("app://oauth?n=2")));
  });
  poster.join();
  EXPECT_TRUE(received.empty()) << "delivery is queued, never inline";
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received, (std::vector<std::string>{"app://oauth?n=1", "app://oauth?n=2"}));
  EXPECT_TRUE(onMain);
}

TEST(URLEventCenterTests, WithoutHandlerDropsAndRemovingStopsQueuedDeliveries) {
  URLEventCenter center;
  EXPECT_FALSE(center.post(url("app://oauth")));

  int first = 0;
  int second = 0;
  center.setHandler([&](const URL&) { ++first; });
  EXPECT_TRUE(center.post(url("app://oauth")));
  center.setHandler([&](const URL&) { ++second; });
  EXPECT_TRUE(center.post(url("app://oauth")));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return second == 2; }));
  EXPECT_EQ(first, 0) << "the handler is read at delivery time";
  EXPECT_EQ(second, 2);

  EXPECT_TRUE(center.post(url("app://oauth")));
  center.setHandler(nullptr);
  bool marker = false;
  DispatchQueue::main().async([&] { marker = true; });  // the main queue keeps order
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return marker; }));
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace platform::workspace
