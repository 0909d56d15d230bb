#include "LXNetwork/GenericNetworkService/TrackableNetworkService.h"

#include <gtest/gtest.h>

#include "TestDoubles.h"

namespace lx::network {
namespace {

using namespace testing;
using foundation::Error;
using foundation::Result;

// A service whose loads wait until the test completes them.
class ManualService final : public NetworkService {
 public:
  using NetworkService::authorizeAndLoad;
  using NetworkService::load;
  void load(const URLRequest&, TaskDelegate, LoadCompletion completion) override { loads.push_back(std::move(completion)); }
  void authorizeAndLoad(const URLRequest& request, TaskDelegate, AuthorizeAndLoadCompletion completion) override {
    if (authorizationError) {
      completion(request, *authorizationError);
      return;
    }
    URLRequest authorized = attachingHTTPHeaders(request, std::vector<std::pair<std::string, std::string>>{{"Authorization", "x"}});
    loads.push_back([authorized, completion](Result<NetworkResponse> result) { completion(authorized, std::move(result)); });
  }
  std::vector<LoadCompletion> loads;
  std::optional<Error> authorizationError;
};

class RecordingTracker final : public NetworkServiceTracker {
 public:
  void track(const URLRequest& request, const Result<NetworkResponse>& response) override {
    events.push_back("track " + request.valueForHTTPHeaderField("Authorization").value_or("-") + " " +
                     (response.isSuccess() ? "ok" : "failed"));
  }
  std::vector<std::string> events;
};

TEST(TrackableNetworkServiceTests, TheTrackerSeesEachResultJustBeforeTheCaller) {
  auto inner = std::make_shared<ManualService>();
  auto tracker = std::make_shared<RecordingTracker>();
  auto service = inner->trackable(tracker);
  const URLRequest request(url("https://api.example/"));

  service->load(request, [&](Result<NetworkResponse> r) { tracker->events.push_back(r.isSuccess() ? "caller ok" : "caller failed"); });
  inner->loads[0](NetworkResponse(httpResponse(200), Data{}));
  inner->loads[0](Error(NetworkServiceError(NetworkServiceError::noResponse{request})));

  std::optional<URLRequest> seen;
  service->authorizeAndLoad(request, nullptr, [&](const URLRequest& sent, Result<NetworkResponse>) {
    seen = sent;
    tracker->events.emplace_back("caller");
  });
  inner->loads[1](NetworkResponse(httpResponse(500), Data{}));
  EXPECT_EQ(seen->valueForHTTPHeaderField("Authorization"), "x");

  inner->authorizationError = Error(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders));
  std::optional<Result<NetworkResponse>> refused;
  service->authorizeAndLoad(request, nullptr, [&](const URLRequest& sent, Result<NetworkResponse> result) {
    seen = sent;
    refused = std::move(result);
  });
  EXPECT_EQ(*seen, request);
  EXPECT_TRUE(refused->error()->is<RequestAuthorizerError>());
  EXPECT_EQ(tracker->events, (std::vector<std::string>{"track - ok", "caller ok", "track - failed", "caller failed",
                                                        "track x ok", "caller", "track - failed"}));

  auto noop = inner->trackable(std::make_shared<NoopNetworkServiceTracker>());
  std::optional<Result<NetworkResponse>> passed;
  noop->load(request, [&](Result<NetworkResponse> r) { passed = std::move(r); });
  const NetworkResponse response(httpResponse(201), bytes("b"));
  inner->loads.back()(response);
  EXPECT_EQ(*passed->value(), response);
}

TEST(TrackableNetworkServiceTests, AReleasedWrapperStopsTrackingButStillCompletes) {
  auto inner = std::make_shared<ManualService>();
  auto tracker = std::make_shared<RecordingTracker>();
  auto service = inner->trackable(tracker);
  bool completed = false;
  service->load(URLRequest(url("https://api.example/")), [&](Result<NetworkResponse>) { completed = true; });
  service.reset();
  inner->loads[0](NetworkResponse(httpResponse(200), Data{}));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(tracker->events.empty());
}

}  // namespace
}  // namespace lx::network
