#pragma once

// LogUploadSession: the remote log sender's HTTP client. POSTs bodies with libcurl from one
// thread of its own (started by the first post), keeps nothing between requests but open
// connections (no cookies, no cache), and ignores every response.
//
// Guarantees:
// - At most `maxTransfersInFlight` requests run at once; up to `maxWaitingRequests` more
//   wait their turn; a request beyond that is refused (post() answers false).
// - A request is tried once, with the given time-out; no retry.
// - Destroying the session stops its thread and abandons unfinished requests.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lx::foundation {

class LogUploadSession {
 public:
  struct Limits {
    std::size_t maxTransfersInFlight = 4;
    std::size_t maxWaitingRequests = 256;
    long timeoutMilliseconds = 30'000;
  };

  explicit LogUploadSession(Limits limits);
  ~LogUploadSession();
  LogUploadSession(const LogUploadSession&) = delete;
  LogUploadSession& operator=(const LogUploadSession&) = delete;

  // Queues one POST of `body` to `url` with exactly `headers` ("Name: value") added.
  // False when the request was refused because too many wait.
  bool post(std::string url, std::vector<std::string> headers, std::string body);

 private:
  struct Request {
    std::string url;
    std::vector<std::string> headers;
    std::string body;
  };
  void run();

  const Limits limits_;
  std::mutex mutex_;
  std::deque<Request> waiting_;
  bool stopping_ = false;
  void* multi_ = nullptr;  // CURLM*, made with the thread
  std::thread thread_;
};

}  // namespace lx::foundation
