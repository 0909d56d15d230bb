#pragma once

// Stand-ins for the network service's collaborators: a session that answers when told, an
// authorizer with a fixed answer, and a log sender that records entries.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/RunLoop.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::network::testing {

using platform::foundation::Data;
using platform::foundation::URL;

inline URL url(const std::string& text) { return *URL::fromString(text); }
inline Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }
inline std::shared_ptr<const HTTPURLResponse> httpResponse(int status, const std::string& at = "https://api.example/x") {
  return HTTPURLResponse::make(url(at), status);
}
inline bool waitFor(const std::function<bool()>& condition) {
  return platform::foundation::RunLoop::main().runUntil(condition, std::chrono::seconds(30));
}

class FakeSession final : public URLSessionProtocol {
 public:
  struct Started {
    URLRequest request;
    std::shared_ptr<platform::network::URLSessionTaskDelegate> delegate;
    CompletionHandler handler;
  };

  void startDataTask(const URLRequest& request, std::shared_ptr<platform::network::URLSessionTaskDelegate> delegate,
                     CompletionHandler completionHandler) override {
    std::lock_guard lock(mutex);
    started.push_back({request, std::move(delegate), std::move(completionHandler)});
  }
  void startUploadTask(const URL& fromFile, const URLRequest& request) override {
    std::lock_guard lock(mutex);
    fileUploads.emplace_back(fromFile, request);
  }
  void startUploadTask(const Data& fromData, const URLRequest& request) override {
    std::lock_guard lock(mutex);
    dataUploads.emplace_back(fromData, request);
  }

  // Answers the `index`th data task as the platform would, from another thread.
  void answer(std::size_t index, std::optional<Data> data, std::shared_ptr<const platform::network::URLResponse> response,
              std::optional<platform::network::URLError> error) {
    CompletionHandler handler;
    {
      std::lock_guard lock(mutex);
      handler = started.at(index).handler;
    }
    std::thread([=] { handler(data, response, error); }).join();
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return started.size();
  }

  std::mutex mutex;
  std::vector<Started> started;
  std::vector<std::pair<URL, URLRequest>> fileUploads;
  std::vector<std::pair<Data, URLRequest>> dataUploads;
};

class FakeAuthorizer final : public RequestAuthorizer {
 public:
  void authorize(const URLRequest& request, const Callback& callback) override {
    ++calls;
    if (beforeCallback) beforeCallback();
    if (error) {
      callback(*error);
    } else {
      callback(attachingHTTPHeaders(request, std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer t"}}));
    }
  }
  std::optional<foundation::Error> error;
  std::function<void()> beforeCallback;
  std::atomic<int> calls{0};
};

class CapturingLogSender final : public foundation::LogSender {
 public:
  struct Entry {
    std::string name;
    foundation::LogLevel level;
    std::string redacted;
    std::string full;
    std::string file;
    std::string function;
  };

  explicit CapturingLogSender(foundation::LogLevel lowest) : lowest_(lowest) {}
  [[nodiscard]] bool isEnabled(foundation::LogLevel level) const override { return level >= lowest_; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name& name, foundation::LogLevel level, const foundation::Logger::Message& message,
            const foundation::Logger::Extra&, std::string_view file, std::uint32_t, std::string_view function) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({name.rawValue, level, message.description(), message.fullDescription(), std::string(file),
                        std::string(function)});
  }
  [[nodiscard]] std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  foundation::LogLevel lowest_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Installs a sender for the scope's lifetime.
class ScopedLogSender {
 public:
  explicit ScopedLogSender(std::shared_ptr<foundation::LogSender> sender) : previous_(foundation::Logger::logSender()) {
    foundation::Logger::setLogSender(std::move(sender));
  }
  ~ScopedLogSender() { foundation::Logger::setLogSender(previous_); }
  ScopedLogSender(const ScopedLogSender&) = delete;
  ScopedLogSender& operator=(const ScopedLogSender&) = delete;

 private:
  std::shared_ptr<foundation::LogSender> previous_;
};

}  // namespace lx::network::testing
