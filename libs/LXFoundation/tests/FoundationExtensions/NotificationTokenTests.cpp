#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Foundation/OperationQueue.h"
#include "LXFoundation/FoundationExtensions/NotificationToken.h"

namespace lx::foundation {
namespace {

using platform::foundation::Notification;
using platform::foundation::NotificationCenter;
using platform::foundation::OperationQueue;

struct Saved {
  static inline std::atomic<int> built{0};
  explicit Saved(const Notification& notification)
      : path(std::any_cast<std::string>(notification.userInfo.at("path"))) {
    ++built;
  }
  std::string path;
};

struct DocumentSaved {
  static constexpr std::string_view name = "DocumentSaved";
  using NotificationInfoType = Saved;
};

static_assert(NotificationDescriptor<DocumentSaved>);
static_assert(NotificationInfo<Saved>);

TEST(NotificationTokenTest, ObservationLastsAsLongAsTheToken) {
  NotificationCenter center;
  int calls = 0;
  auto token = observe(center, "Ping", nullptr, std::nullopt, [&](const Notification& notification) {
    EXPECT_EQ(notification.name, "Ping");
    ++calls;
  });
  center.post("Ping");
  center.post("Pong");
  EXPECT_EQ(calls, 1);
  auto copy = token;
  token.reset();
  center.post("Ping");
  EXPECT_EQ(calls, 2);
  copy.reset();
  center.post("Ping");
  EXPECT_EQ(calls, 2);
}

TEST(NotificationTokenTest, NameAndSenderFilters) {
  NotificationCenter center;
  const int sender = 0;
  const int other = 0;
  std::vector<std::string> everything;
  std::vector<std::string> fromSender;
  auto all = observe(center, std::nullopt, nullptr, std::nullopt,
                     [&](const Notification& notification) { everything.push_back(notification.name); });
  auto filtered = observe(center, std::nullopt, &sender, std::nullopt,
                          [&](const Notification& notification) { fromSender.push_back(notification.name); });
  center.post("A", &sender);
  center.post("B", &other);
  center.post("C");
  EXPECT_EQ(everything, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(fromSender, (std::vector<std::string>{"A"}));
}

TEST(NotificationTokenTest, PlainAndTypedForms) {
  NotificationCenter center;
  int plainCalls = 0;
  auto plain = observe(center, "DocumentSaved", nullptr, std::nullopt, [&] { ++plainCalls; });
  std::vector<std::string> paths;
  Saved::built = 0;
  auto typed = observe<DocumentSaved>(center, nullptr, std::nullopt, [&](Saved saved) { paths.push_back(saved.path); });
  center.post("DocumentSaved", nullptr, {{"path", std::string("/a")}});
  center.post("DocumentSaved", nullptr, {{"path", std::string("/b")}});
  center.post("Other", nullptr, {{"path", std::string("/c")}});
  EXPECT_EQ(plainCalls, 2);
  EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(Saved::built.load(), 2);
}

TEST(NotificationTokenTest, CallbacksRunOnTheGivenQueue) {
  NotificationCenter center;
  const OperationQueue queue("observers", platform::foundation::QualityOfService::utility, 1);
  std::optional<bool> onQueue;
  auto token = observe(center, "Ping", nullptr, queue, [&] {
    const auto current = OperationQueue::current();
    onQueue = current && current->name() == "observers";
  });
  center.post("Ping");  // waits for the observer
  EXPECT_EQ(onQueue, true);
}

TEST(NotificationTokenTest, ATokenMayBeReleasedOnAnotherThread) {
  NotificationCenter center;
  std::atomic<int> calls{0};
  auto token = observe(center, "Ping", nullptr, std::nullopt, [&] { ++calls; });
  std::thread([token = std::move(token)]() mutable { token.reset(); }).join();
  center.post("Ping");
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
}  // namespace lx::foundation
