#include "LogUploadSession.h"

#include <curl/curl.h>

#include <map>
#include <memory>

#include "Foundation/Thread.h"

namespace lx::foundation {
namespace {

void initialiseCurlOnce() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

std::size_t discardResponse(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct Transfer {
  std::string url;
  std::string body;
  curl_slist* headers = nullptr;
  CURL* easy = nullptr;
  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
  }
};

}  // namespace

LogUploadSession::LogUploadSession(Limits limits) : limits_(limits) {}

LogUploadSession::~LogUploadSession() {
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    thread = std::move(thread_);
  }
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();  // cannot happen: the thread never owns the session
    } else {
      thread.join();
    }
  }
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool LogUploadSession::post(std::string url, std::vector<std::string> headers, std::string body) {
  std::lock_guard lock(mutex_);
  if (stopping_ || waiting_.size() >= limits_.maxWaitingRequests) return false;
  if (!thread_.joinable()) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) return false;
    thread_ = std::thread([this] { run(); });
  }
  waiting_.push_back({std::move(url), std::move(headers), std::move(body)});
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return true;
}

void LogUploadSession::run() {
  platform::foundation::setCurrentThreadName("lx.log-upload");
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    std::vector<Request> starting;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      while (!waiting_.empty() && active.size() + starting.size() < limits_.maxTransfersInFlight) {
        starting.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
      }
    }
    for (auto& request : starting) {
      auto transfer = std::make_unique<Transfer>();
      transfer->url = std::move(request.url);
      transfer->body = std::move(request.body);
      for (const auto& header : request.headers) transfer->headers = curl_slist_append(transfer->headers, header.c_str());
      // Leave out what libcurl would add on its own: only the caller's headers go out
      // (besides Host and Content-Length, which HTTP needs).
      transfer->headers = curl_slist_append(transfer->headers, "Accept:");
      transfer->headers = curl_slist_append(transfer->headers, "Expect:");
      transfer->easy = curl_easy_init();
      if (transfer->easy == nullptr) continue;
      CURL* easy = transfer->easy;
      curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.timeoutMilliseconds);
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discardResponse);
      if (curl_multi_add_handle(multi, easy) != CURLM_OK) continue;
      active.emplace(easy, std::move(transfer));
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    bool finishedAny = false;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      curl_multi_remove_handle(multi, easy);
      active.erase(easy);  // the response and any error are ignored
      finishedAny = true;
    }
    if (finishedAny) continue;  // room for waiting requests: start them before waiting
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
  active.clear();
}

}  // namespace lx::foundation
