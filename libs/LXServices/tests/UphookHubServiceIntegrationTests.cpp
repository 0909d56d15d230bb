#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXServices/Services/UphookHubService/UphookHubService.h"
#include "Network/URLError.h"
#include "NetworkTesting/LocalServer.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"
#include "support/TemporaryUserDefaults.h"

namespace lx::services {
namespace {

using foundation::DecodingError;
using foundation::Result;
using network::NetworkServiceError;
using nlohmann::json;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::pumpMainUntil;

constexpr const char* configurationPath = "/uhub/configuration";
constexpr const char* eventsPath = "/uhub/events";

json hookJSON(const std::string& name, const std::string& slot) {
  return {{"upgradeHookName", name},
          {"upgradeHookSlot", slot},
          {"upgradeHookVariant", "v-" + name},
          {"upgradeHookSubVariant", "s-" + name},
          {"content", {{"ctaCopy", "Upgrade " + name}, {"ctaUrl", "https://x.example/upgrade/" + name}}}};
}

UpgradeHook hook(const std::string& name, const std::string& slot) { return hookJSON(name, slot).get<UpgradeHook>(); }

// Records every log entry of the "UphookHubService" category, from any thread.
class HubLogRecorder final : public foundation::LogSender {
 public:
  struct Entry {
    foundation::LogLevel level;
    std::string message;
    std::string extra;
    std::string function;
  };

  [[nodiscard]] bool isEnabled(foundation::LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name& name, foundation::LogLevel level, const foundation::Logger::Message& message,
            const foundation::Logger::Extra& extra, std::string_view, std::uint32_t, std::string_view function) override {
    if (name.rawValue != "UphookHubService") return;
    std::lock_guard lock(mutex_);
    entries_.push_back({level, message.description(), extra ? extra->description() : "", std::string(function)});
  }
  [[nodiscard]] std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  [[nodiscard]] std::vector<Entry> errors() const {
    std::vector<Entry> found;
    for (auto& entry : entries()) {
      if (entry.level == foundation::LogLevel::error) found.push_back(entry);
    }
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class UphookHubServiceIntegrationTests : public ::testing::Test {
 protected:
  UphookHubServiceIntegrationTests() : previousSender(foundation::Logger::logSender()) {
    foundation::Logger::setLogSender(log);
  }
  ~UphookHubServiceIntegrationTests() override { foundation::Logger::setLogSender(previousSender); }

  std::shared_ptr<UphookHubServiceImpl> makeHub(std::shared_ptr<UphookConfigurationCache> withCache) {
    return std::make_shared<UphookHubServiceImpl>(network, environment, std::move(withCache));
  }
  void answerConfiguration(ServerReply reply) {
    server.route("GET", configurationPath, [reply](const RecordedRequest&) { return reply; });
  }
  void answerEvents(ServerReply reply) {
    server.route("POST", eventsPath, [reply](const RecordedRequest&) { return reply; });
  }

  struct Outcome {
    std::optional<Result<UpgradeHook>> result;
    int calls = 0;
    bool onMainThread = false;
  };
  // Starts a fetch; the outcome fills in on the main thread.
  std::shared_ptr<Outcome> startFetch(UphookHubServiceImpl& hub, UpgradeHookSlot slot) {
    auto outcome = std::make_shared<Outcome>();
    hub.fetchUphookConfiguration(slot, [outcome](Result<UpgradeHook> result) {
      outcome->calls += 1;
      outcome->onMainThread = platform::foundation::isMainThread();
      outcome->result = std::move(result);
    });
    return outcome;
  }
  Result<UpgradeHook> fetch(UphookHubServiceImpl& hub, UpgradeHookSlot slot) {
    auto outcome = startFetch(hub, slot);
    EXPECT_TRUE(pumpMainUntil([&] { return outcome->result.has_value(); }));
    EXPECT_TRUE(outcome->onMainThread);
    return *outcome->result;
  }

  std::shared_ptr<HubLogRecorder> log = std::make_shared<HubLogRecorder>();
  std::shared_ptr<foundation::LogSender> previousSender;
  testing::TemporaryUserDefaults folder;
  std::shared_ptr<UphookConfigurationCacheUserDefaultsImpl> cache =
      std::make_shared<UphookConfigurationCacheUserDefaultsImpl>(folder.open());
  LocalServer server;
  testing::TestBackendEnvironment environment{server.url()};
  std::shared_ptr<network::NetworkService> network = testing::makeClientTestNetworkService();
  std::shared_ptr<UphookHubServiceImpl> hub = makeHub(cache);
};

TEST_F(UphookHubServiceIntegrationTests, TheSlotsHookWinsAndAFallbackInTheAnswerIsStored) {
  struct Row {
    UpgradeHookSlot slot;
    json answer;
    std::optional<std::string> expectedHook;  // none: missingConfiguration
    std::string storedAfter;
  };
  const Row rows[] = {
      {UpgradeHookSlot::titleBar,
       {{"titleBar", hookJSON("bar", "titleBar")}, {"fallback", hookJSON("fb", "any")}, {"insights", hookJSON("x", "insights")}},
       "bar", "fb"},
      {UpgradeHookSlot::documents, {{"fallback", hookJSON("fb2", "any")}}, "fb2", "fb2"},
      // Neither the slot nor "fallback": the cached hook is not consulted, nor replaced.
      {UpgradeHookSlot::insights, {{"titleBar", hookJSON("bar", "titleBar")}}, std::nullopt, "old"},
      {UpgradeHookSlot::settingsWindow, json::object(), std::nullopt, "old"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(rawValue(row.slot));
    cache->setFallback(hook("old", "any"));
    server.clearRequests();
    answerConfiguration(ServerReply::json(200, row.answer.dump()));

    const auto result = fetch(*hub, row.slot);
    if (row.expectedHook) {
      ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
      EXPECT_EQ(result.value()->upgradeHookName, *row.expectedHook);
      EXPECT_EQ(*result.value(), row.answer[*row.expectedHook == "bar" ? "titleBar" : "fallback"].get<UpgradeHook>());
    } else {
      ASSERT_TRUE(result.isFailure());
      const auto* error = result.error()->as<ConfigurationError>();
      ASSERT_TRUE(error);
      EXPECT_EQ(error->value(), ConfigurationError::missingConfiguration);
    }
    EXPECT_EQ(cache->fallback()->upgradeHookName, row.storedAfter);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path(), configurationPath);
    EXPECT_EQ(requests[0].query(), "uphooks=" + std::string(rawValue(row.slot)));
  }
  EXPECT_TRUE(log->errors().empty());
}

TEST_F(UphookHubServiceIntegrationTests, AnUnreadableAnswerGivesTheCachedFallbackElseTheParseError) {
  json lacksCtaCopy = {{"fallback", hookJSON("fb", "any")}, {"titleBar", hookJSON("bar", "titleBar")}};
  lacksCtaCopy["titleBar"]["content"].erase("ctaCopy");
  json floatName = {{"titleBar", hookJSON("bar", "titleBar")}};
  floatName["titleBar"]["upgradeHookName"] = 1.5;
  struct Row {
    const char* what;
    std::string body;
    DecodingError::Case expected;
    std::vector<std::string> path;
  };
  const Row rows[] = {
      {"array", "[]", DecodingError::Case::typeMismatch, {}},
      {"invalid JSON", "{\"titleBar\":", DecodingError::Case::dataCorrupted, {}},
      {"empty body", "", DecodingError::Case::dataCorrupted, {}},
      {"entry without ctaCopy", lacksCtaCopy.dump(), DecodingError::Case::keyNotFound, {"titleBar", "content"}},
      {"name of another type", floatName.dump(), DecodingError::Case::typeMismatch, {"titleBar", "upgradeHookName"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    answerConfiguration(ServerReply::json(200, row.body));

    // With a stored hook: that hook, and the answer's own fallback is not stored.
    cache->setFallback(hook("old", "any"));
    auto result = fetch(*hub, UpgradeHookSlot::titleBar);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.value(), hook("old", "any"));
    EXPECT_EQ(cache->fallback(), hook("old", "any"));

    // Without a cache: the decoding error with its coding path.
    auto bare = makeHub(nullptr);
    result = fetch(*bare, UpgradeHookSlot::titleBar);
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_TRUE(error) << result.error()->sanitizedDescription();
    EXPECT_EQ(error->value(), row.expected);
    EXPECT_EQ(error->context().codingPath, row.path);
  }
  const auto errors = log->errors();
  ASSERT_EQ(errors.size(), 2 * std::size(rows));
  EXPECT_EQ(errors[0].message, "Failed to parse uphook configuration response");
  EXPECT_EQ(errors[0].function, "fetchUphookConfiguration(_:_:)");
  EXPECT_FALSE(errors[0].extra.empty());
}

TEST_F(UphookHubServiceIntegrationTests, RequestFailuresGiveTheCachedFallbackElseTheError) {
  const ServerReply replies[] = {ServerReply::json(500, R"({"ErrorDomain":"uhub","ErrorCode":1,"ErrorMessage":"x"})"),
                                 ServerReply::text(404, "no"), ServerReply::drop()};
  for (const auto& reply : replies) {
    SCOPED_TRACE(reply.status);
    answerConfiguration(reply);
    cache->setFallback(hook("old", "any"));
    auto result = fetch(*hub, UpgradeHookSlot::accountPanel);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value()->upgradeHookName, "old");

    result = fetch(*makeHub(nullptr), UpgradeHookSlot::accountPanel);
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<NetworkServiceError>();
    ASSERT_TRUE(error);
    if (reply.action == ServerReply::Action::close) {
      EXPECT_TRUE(error->as<NetworkServiceError::networkError>());
    } else {
      ASSERT_TRUE(error->as<NetworkServiceError::serverError>());
      EXPECT_EQ(error->as<NetworkServiceError::serverError>()->response->statusCode(), static_cast<int>(reply.status));
    }
  }
  const auto errors = log->errors();
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0].message, "Failed to fetch uphook configuration");
  EXPECT_EQ(errors[0].function, "fetchUphookConfiguration(_:_:)");
}

TEST_F(UphookHubServiceIntegrationTests, NoAnswerWithinOneSecondTimesOut) {
  VirtualClock clock;
  ScopedClock scope(clock);
  answerConfiguration(ServerReply::silence());

  auto bare = makeHub(nullptr);
  auto outcome = startFetch(*bare, UpgradeHookSlot::insights);
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(1.0);  // far below the network service's 60 s default
  ASSERT_TRUE(pumpMainUntil([&] { return outcome->result.has_value(); }));
  ASSERT_TRUE(outcome->result->isFailure());
  const auto* failure =
      outcome->result->error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->underlyingError->errorCode(), platform::network::URLErrorCode::timedOut);

  cache->setFallback(hook("old", "any"));
  server.clearRequests();
  outcome = startFetch(*hub, UpgradeHookSlot::insights);
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(1.0);
  ASSERT_TRUE(pumpMainUntil([&] { return outcome->result.has_value(); }));
  EXPECT_EQ(outcome->result->value(), hook("old", "any"));
  EXPECT_TRUE(outcome->onMainThread);
}

TEST_F(UphookHubServiceIntegrationTests, TheCompletionRunsOnceOnTheMainThreadAfterTheClientWasReleased) {
  // A failure that arrives after the release still completes, with the cached hook.
  {
    VirtualClock clock;
    ScopedClock scope(clock);
    cache->setFallback(hook("old", "any"));
    answerConfiguration(ServerReply::silence());
    auto outcome = startFetch(*hub, UpgradeHookSlot::titleBar);
    ASSERT_TRUE(server.waitForRequests(1));
    hub.reset();
    clock.advance(1.0);
    ASSERT_TRUE(pumpMainUntil([&] { return outcome->result.has_value(); }));
    EXPECT_EQ(outcome->result->value(), hook("old", "any"));
    EXPECT_TRUE(outcome->onMainThread);
  }
  // A success after the release completes as well, and still stores the fallback.
  hub = makeHub(cache);
  answerConfiguration(ServerReply::json(200, json{{"fallback", hookJSON("fresh", "any")}}.dump()));
  auto outcome = startFetch(*hub, UpgradeHookSlot::documents);
  hub.reset();
  ASSERT_TRUE(pumpMainUntil([&] { return outcome->result.has_value(); }));
  EXPECT_EQ(outcome->result->value()->upgradeHookName, "fresh");
  EXPECT_TRUE(outcome->onMainThread);
  EXPECT_EQ(cache->fallback()->upgradeHookName, "fresh");

  // One more round trip gives any second call time to show up.
  hub = makeHub(cache);
  (void)fetch(*hub, UpgradeHookSlot::documents);
  EXPECT_EQ(outcome->calls, 1);
}

TEST_F(UphookHubServiceIntegrationTests, EventsCarryTheHookTheKindAndTheContext) {
  answerEvents(ServerReply::json(200, "{}"));
  const auto shown = hook("promo", "settingsWindow");
  const json uphook = {{"upgradeHookName", "promo"},
                       {"upgradeHookSlot", "settingsWindow"},
                       {"upgradeHookVariant", "v-promo"},
                       {"upgradeHookSubVariant", "s-promo"}};
  struct Row {
    const char* kind;
    std::optional<UphookHubTrackingContext> context;
    json expectedContext;
  };
  const Row rows[] = {
      {"click", std::nullopt, json::object()},
      {"show", UphookHubTrackingContext{"email", "en-GB"}, {{"contentType", "email"}, {"language", "en-GB"}}},
      {"dismiss", UphookHubTrackingContext{}, json::object()},
      {"show", UphookHubTrackingContext{std::nullopt, "de"}, {{"language", "de"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    server.clearRequests();
    std::optional<bool> accepted;
    bool onMain = false;
    auto completion = [&](bool ok) {
      accepted = ok;
      onMain = platform::foundation::isMainThread();
    };
    const std::string kind = row.kind;
    if (kind == "show") hub->trackGetPremiumButtonShow(shown, row.context, completion);
    if (kind == "click") hub->trackGetPremiumButtonClick(shown, row.context, completion);
    if (kind == "dismiss") hub->trackGetPremiumButtonDismiss(shown, row.context, completion);
    ASSERT_TRUE(pumpMainUntil([&] { return accepted.has_value(); }));
    EXPECT_EQ(accepted, true);
    EXPECT_TRUE(onMain);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path(), eventsPath);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(json::parse(requests[0].body),
              (json{{"uphook", uphook}, {"kind", kind}, {"context", row.expectedContext}}));
  }
  const auto entries = log->entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].message,
            "Tracking click event for upgrade hook: promo, slot: settingsWindow, variant: v-promo, subvariant: s-promo");
  EXPECT_EQ(entries[0].function, "trackGetPremiumButtonAction(kind:upgradeHook:context:completionHandler:)");
}

TEST_F(UphookHubServiceIntegrationTests, RejectedEventsAreLoggedAndReportedAsFalse) {
  answerEvents(ServerReply::json(500, "{}"));
  std::optional<bool> accepted;
  hub->trackGetPremiumButtonClick(hook("promo", "titleBar"), UphookHubTrackingContext{"doc", "en"},
                                  [&](bool ok) { accepted = ok; });
  hub.reset();  // the answer still reaches the completion
  ASSERT_TRUE(pumpMainUntil([&] { return accepted.has_value(); }));
  EXPECT_EQ(accepted, false);

  // No completion: the event is still sent and the failure logged.
  hub = makeHub(cache);
  answerEvents(ServerReply::drop());
  server.clearRequests();
  hub->trackGetPremiumButtonDismiss(hook("promo", "titleBar"), std::nullopt, nullptr);
  ASSERT_TRUE(pumpMainUntil([&] { return log->errors().size() == 2; }));
  EXPECT_EQ(server.count("POST", eventsPath), 1u);

  const auto errors = log->errors();
  EXPECT_EQ(errors[0].message,
            "Failed to track get premium button action event kind: click, uphook: (name: promo, slot: titleBar, "
            "variant: v-promo, subvariant: s-promo), context: (contentType: doc, language: en)");
  EXPECT_EQ(errors[0].function, "trackGetPremiumButtonAction(kind:upgradeHook:context:completionHandler:)");
  EXPECT_FALSE(errors[0].extra.empty());
  EXPECT_EQ(errors[1].message,
            "Failed to track get premium button action event kind: dismiss, uphook: (name: promo, slot: titleBar, "
            "variant: v-promo, subvariant: s-promo), context: (contentType: nil, language: nil)");
}

}  // namespace
}  // namespace lx::services
