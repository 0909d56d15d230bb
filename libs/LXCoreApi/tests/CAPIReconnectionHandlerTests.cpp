#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXCoreApi/backend/Reconnection/CAPIReconnectionHandler.h"
#include "LXFoundation/Logging/MemoryLogSender.h"

namespace lx::coreapi {
namespace {

using foundation::LogLevel;
using foundation::MemoryLogSender;
using foundation::ScopedLogSender;
using network::WebSocketError;
using Origin = network::WebSocketError::Origin;
using Event = CAPIReconnectionEvent;
using Category = CAPIDisconnectCategory;
using Outcome = CAPIReconnectionOutcome;
using platform::foundation::RunLoop;

class RecordingTracker final : public CAPIReconnectionTracker {
 public:
  void trackReconnection(CAPIReconnectionEvent event, CAPIDisconnectCategory category) override {
    events.emplace_back(event, category);
  }
  std::vector<std::pair<Event, Category>> events;
};

// Keeps the extra payloads of the entries it gets, encoded.
class PayloadLogSender final : public foundation::LogSender {
 public:
  bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name&, LogLevel, const foundation::Logger::Message&,
            const foundation::Logger::Extra& extra, std::string_view, std::uint32_t, std::string_view) override {
    nlohmann::json encoded;
    if (extra) extra->encode(encoded);
    std::lock_guard lock(mutex_);
    payloads.push_back(encoded);
  }
  std::mutex mutex_;
  std::vector<nlohmann::json> payloads;
};

WebSocketError serverError(std::int64_t code) { return WebSocketError("closed", code, Origin::serverSide); }

// The handler on the main run loop, its timers on a virtual clock; jitter 0 so that the
// backoff runs 2, 4, 8 ... seconds.
class CAPIReconnectionHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler = CAPIReconnectionHandler::make(strategy, tracker, [this](double delay, std::function<void()> action) {
      delays.push_back(delay);
      return CAPIReconnectionHandler::runLoopScheduler()(delay, std::move(action));
    });
    handler->setOnReconnectAttempt([this] { ++attempts; });
  }

  void advance(double seconds) {
    clock.advance(seconds);
    RunLoop::main().runPending();
  }
  std::vector<std::string> messages(LogLevel level) const {
    std::vector<std::string> result;
    for (const auto& entry : log->entries()) {
      if (entry.level == level) result.push_back(entry.message);
    }
    return result;
  }

  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>();
  ScopedLogSender installed{log};
  std::shared_ptr<CAPIReconnectStrategy> strategy = std::make_shared<CAPIReconnectStrategy>([] { return 0.0; });
  std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
  std::vector<double> delays;
  int attempts = 0;
  std::shared_ptr<CAPIReconnectionHandler> handler;
};

TEST_F(CAPIReconnectionHandlerTest, ADisconnectArmsOneBackoffTimerThatFiresOnce) {
  EXPECT_EQ(handler->handleDisconnect(serverError(1011)), Outcome::scheduled);
  EXPECT_EQ(delays, std::vector<double>{2.0});
  EXPECT_EQ(messages(LogLevel::error), std::vector<std::string>{"[websocket] Websocket disconnected: server error"});
  EXPECT_EQ(messages(LogLevel::trace),
            std::vector<std::string>{"[websocket] Scheduling reconnection attempt for serverError in 2.0"});
  EXPECT_EQ(log->entries().front().name, foundation::Logger::Name::capi().rawValue);

  advance(1.999);
  EXPECT_EQ(attempts, 0);
  advance(0.001);
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(handler->isReconnectPending());
  advance(60);
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(tracker->events, (std::vector<std::pair<Event, Category>>{{Event::scheduled, Category::serverError},
                                                                       {Event::attempted, Category::serverError}}));
}

TEST_F(CAPIReconnectionHandlerTest, ADisconnectWhilePendingOnlyLogs) {
  EXPECT_EQ(handler->handleDisconnect(WebSocketError("lost", -1005, Origin::clientSide)), Outcome::scheduled);
  EXPECT_EQ(handler->handleDisconnect(serverError(1011)), Outcome::scheduled);
  EXPECT_EQ(handler->handleConnectionFailure(), Outcome::scheduled);
  EXPECT_EQ(delays, std::vector<double>{2.0});
  EXPECT_EQ(strategy->exponentialBackoffStrategy().currentDelay, 2.0);
  EXPECT_EQ(messages(LogLevel::error),
            (std::vector<std::string>{"[websocket] Websocket disconnected: network error",
                                      "[websocket] Websocket disconnected: server error",
                                      "[websocket] Connection failed before WebSocket was established, scheduling reconnection"}));
  EXPECT_EQ(handler->currentCategory(), Category::networkError);  // the pending timer's category stands
  advance(2);
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(tracker->events, (std::vector<std::pair<Event, Category>>{{Event::scheduled, Category::networkError},
                                                                       {Event::attempted, Category::networkError}}));
}

TEST_F(CAPIReconnectionHandlerTest, TheBackoffGrowsAcrossFailuresAndASuccessResetsIt) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(handler->handleConnectionFailure(), Outcome::scheduled);
    advance(delays.back());
  }
  EXPECT_EQ(delays, (std::vector<double>{2.0, 4.0, 8.0}));
  EXPECT_EQ(attempts, 3);

  handler->handleConnectionEstablished();
  handler->handleConnectionEstablished();  // succeeded is reported once
  EXPECT_EQ(tracker->events.back(), std::make_pair(Event::succeeded, Category::serverError));
  EXPECT_EQ(std::count_if(tracker->events.begin(), tracker->events.end(),
                          [](const auto& event) { return event.first == Event::succeeded; }),
            1);
  EXPECT_EQ(handler->currentCategory(), std::nullopt);

  handler->handleDisconnect(std::nullopt);
  EXPECT_EQ(delays.back(), 2.0);
  EXPECT_EQ(handler->currentCategory(), Category::unknown);
}

TEST_F(CAPIReconnectionHandlerTest, ForbiddenWaitsTheLongDelayAndLeavesTheBackoffAlone) {
  EXPECT_EQ(handler->handleDisconnect(WebSocketError("forbidden", 403, Origin::clientSide)), Outcome::scheduled);
  EXPECT_EQ(delays, std::vector<double>{30.0});
  EXPECT_EQ(strategy->exponentialBackoffStrategy().currentDelay, 1.0);
  EXPECT_EQ(messages(LogLevel::trace),
            std::vector<std::string>{"[websocket] Scheduling reconnection attempt for forbidden in 30.0"});
  advance(29.9);
  EXPECT_EQ(attempts, 0);
  advance(0.1);
  EXPECT_EQ(attempts, 1);
}

TEST_F(CAPIReconnectionHandlerTest, InvalidAuthenticationCancelsThePendingTimerAndTracksNothing) {
  handler->handleDisconnect(serverError(1006));
  tracker->events.clear();
  EXPECT_EQ(handler->handleDisconnect(WebSocketError("unauthorized", 401, Origin::clientSide)), Outcome::invalidAuth);
  EXPECT_EQ(handler->handleDisconnect(serverError(4001)), Outcome::invalidAuth);
  EXPECT_FALSE(handler->isReconnectPending());
  EXPECT_EQ(handler->currentCategory(), std::nullopt);
  advance(120);
  EXPECT_EQ(attempts, 0);
  EXPECT_TRUE(tracker->events.empty());
  EXPECT_EQ(delays.size(), 1u);
  EXPECT_EQ(messages(LogLevel::error).back(), "[websocket] Websocket disconnected: invalid token");
}

TEST_F(CAPIReconnectionHandlerTest, NormalClosuresLogAtDebugAndStillReconnect) {
  struct Case {
    std::optional<WebSocketError> error;
    LogLevel level;
    std::string text;
  };
  const Case cases[] = {
      {serverError(1000), LogLevel::debug, "[websocket] Websocket disconnected: unknown error"},
      {WebSocketError("bye", 1001, Origin::clientSide), LogLevel::debug,
       "[websocket] Websocket disconnected: network error"},
      {serverError(1002), LogLevel::error, "[websocket] Websocket disconnected: unknown error"},
      {std::nullopt, LogLevel::error, "[websocket] Websocket disconnected: unknown error"},
      {serverError(4003), LogLevel::error, "[websocket] Websocket disconnected: server error"},
      {serverError(403), LogLevel::error, "[websocket] Websocket disconnected: connection forbidden"},
  };
  for (const Case& c : cases) {
    log->clear();
    handler->cancelReconnect();
    EXPECT_EQ(handler->handleDisconnect(c.error), Outcome::scheduled) << c.text;
    const auto entries = log->entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().level, c.level) << c.text;
    EXPECT_EQ(entries.front().message, c.text);
  }
}

TEST_F(CAPIReconnectionHandlerTest, TheDisconnectLineCarriesCodeAndSanitizedDescription) {
  auto payloads = std::make_shared<PayloadLogSender>();
  ScopedLogSender capture(payloads);
  const WebSocketError error("token=secret", 4004, Origin::serverSide);
  handler->handleDisconnect(error);
  handler->cancelReconnect();
  handler->handleDisconnect(std::nullopt);
  ASSERT_EQ(payloads->payloads.size(), 4u);  // disconnect and scheduling lines, twice
  const nlohmann::json& first = payloads->payloads[0];
  EXPECT_EQ(first["code"], 4004);
  EXPECT_EQ(first["message"], foundation::Error(error).sanitizedDescription());
  EXPECT_EQ(first.dump().find("secret"), std::string::npos);  // server text stays out of the log
  EXPECT_EQ(payloads->payloads[2], nlohmann::json({{"code", 0}}));
}

TEST_F(CAPIReconnectionHandlerTest, ATimerWithoutCallbackIsStillTrackedAndLogged) {
  handler->setOnReconnectAttempt(nullptr);
  handler->handleDisconnect(serverError(1012));
  advance(2);
  EXPECT_EQ(tracker->events.back(), std::make_pair(Event::attempted, Category::serverError));
  EXPECT_EQ(messages(LogLevel::error).back(),
            "[websocket] Reconnection timer fired but onReconnectAttempt callback is nil");
  // Attempting: the next disconnect arms a new timer with the next backoff step.
  EXPECT_EQ(handler->handleDisconnect(serverError(1012)), Outcome::scheduled);
  EXPECT_EQ(delays, (std::vector<double>{2.0, 4.0}));
}

TEST_F(CAPIReconnectionHandlerTest, CancelledOrReleasedHandlersAreNotCalledBack) {
  handler->handleDisconnect(serverError(1011));
  handler->cancelReconnect();
  advance(10);
  EXPECT_EQ(attempts, 0);
  EXPECT_EQ(handler->handleDisconnect(serverError(1011)), Outcome::scheduled);

  // The owner lets go of the handler while its timer is pending.
  std::weak_ptr<CAPIReconnectionHandler> weak = handler;
  handler.reset();
  EXPECT_TRUE(weak.expired());
  advance(60);
  EXPECT_EQ(attempts, 0);
}

TEST_F(CAPIReconnectionHandlerTest, AScheduledActionOutlivingItsHandlerDoesNothing) {
  // A scheduler that keeps the action and never cancels it.
  std::function<void()> kept;
  auto keeping = CAPIReconnectionHandler::make(strategy, tracker, [&](double delay, std::function<void()> action) {
    kept = action;
    return CAPIReconnectionHandler::runLoopScheduler()(delay, [] {});
  });
  keeping->setOnReconnectAttempt([this] { ++attempts; });
  keeping->handleConnectionFailure();
  keeping.reset();
  ASSERT_TRUE(kept);
  kept();
  EXPECT_EQ(attempts, 0);
}

}  // namespace
}  // namespace lx::coreapi
