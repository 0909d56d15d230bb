#pragma once

// Delivery of the URLs of the application's own schemes (what the desktop sends as URL
// events).
//
// Guarantees:
// - The application registers one handler; a new one replaces the old, none removes it.
// - post() may be called from any thread; the handler runs on the main queue, once per
//   posted URL, in the order of posting. A URL posted while no handler is set is dropped
//   (as the desktop drops events an application does not handle) and post() says so.
// - The handler is read when the delivery runs on the main queue, so removing it stops
//   deliveries still queued.

#include <functional>
#include <memory>
#include <mutex>

#include "Foundation/URL.h"

namespace platform::workspace {

class URLEventCenter {
 public:
  using Handler = std::function<void(const platform::foundation::URL&)>;

  URLEventCenter();
  URLEventCenter(const URLEventCenter&) = delete;
  URLEventCenter& operator=(const URLEventCenter&) = delete;

  // The process's centre (the one the desktop feeds).
  [[nodiscard]] static URLEventCenter& shared();

  void setHandler(Handler handler);
  // Queues the delivery of `url`; false when no handler is set.
  bool post(const platform::foundation::URL& url);

 private:
  struct State {
    std::mutex mutex;
    Handler handler;
  };
  std::shared_ptr<State> state_;
};

}  // namespace platform::workspace
