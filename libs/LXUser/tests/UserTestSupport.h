#pragma once

// Fixtures of the user library's tests: a network service that answers from the test, canned
// responses, and waiting for a task on the main run loop.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Data.h"
#include "Foundation/RunLoop.h"
#include "Foundation/URL.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "Network/URLResponse.h"

namespace lx::user::testing {

inline platform::foundation::URL url(const std::string& text) {
  auto parsed = platform::foundation::URL::fromString(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return *parsed;
}

inline bool waitFor(const std::function<bool()>& condition) {
  return platform::foundation::RunLoop::main().runUntil(condition, std::chrono::seconds(30));
}

template <class T>
foundation::Result<T> resultOf(const std::shared_ptr<foundation::LXTask<T>>& task) {
  EXPECT_TRUE(waitFor([&] { return task->result().isReady(); }));
  return task->result().get();
}

// A response to `requestURL` with the header lines in order (repeated names kept apart).
inline network::NetworkResponse makeResponse(int status, std::optional<std::string> body,
                                             std::vector<std::pair<std::string, std::string>> headerLines = {},
                                             const std::string& requestURL = "https://auth.example.com/auth/v5/api/userinfo") {
  auto response = std::make_shared<platform::network::HTTPURLResponse>(url(requestURL), status, "HTTP/1.1",
                                                                       std::move(headerLines));
  std::optional<platform::foundation::Data> data;
  if (body) data = platform::foundation::dataFromString(*body);
  return network::NetworkResponse(std::move(response), std::move(data));
}

// Answers every load with the result the test set, and records the requests.
class FakeNetworkService final : public network::NetworkService {
 public:
  using Answer = foundation::Result<network::NetworkResponse>;

  explicit FakeNetworkService(Answer answer) : answer_(std::move(answer)) {}

  using NetworkService::authorizeAndLoad;
  using NetworkService::load;
  void load(const network::URLRequest& request, TaskDelegate, LoadCompletion completion) override {
    record(request, false);
    completion(answer_);
  }
  void authorizeAndLoad(const network::URLRequest& request, TaskDelegate,
                        AuthorizeAndLoadCompletion completion) override {
    record(request, true);
    completion(request, answer_);
  }

  struct Sent {
    network::URLRequest request;
    bool authorized;
  };
  [[nodiscard]] std::vector<Sent> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  void record(const network::URLRequest& request, bool authorized) {
    std::lock_guard lock(mutex_);
    sent_.push_back({request, authorized});
  }

  Answer answer_;
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
};

}  // namespace lx::user::testing
