#pragma once

// A loopback HTTP listener that turns the browser's redirect into a URL of the application's
// own scheme. On Linux a custom scheme cannot be assumed registered, so the account pages
// redirect to http://127.0.0.1:<port>/... and this listener stands in for the desktop.
//
// Guarantees:
// - Listens on 127.0.0.1 only and serves connections from loopback peers only.
// - Accepts only "GET" with an origin-form target ("/path?query"); the request head is capped
//   (maxRequestBytes), slow or oversized requests are closed with an error status, and at
//   most maxConnections are served at once.
// - A valid request becomes "<scheme>://<host><path>[?<query>]" (a path of "/" alone becomes
//   the empty path), is posted to the URL event centre (so the handler runs on the main
//   queue) and is answered with a short plain-text page. "/favicon.ico" is answered 404 and
//   delivers nothing.
// - Never logs a query (it carries codes and state values); reports name the path only.
// - stop() (and the destructor) closes the socket and joins the listener's thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "Workspace/URLEventCenter.h"

namespace platform::workspace {

struct RedirectListenerConfiguration {
  // Scheme and host of the URLs delivered ("lexivolta.mac-extension", "oauth").
  std::string scheme;
  std::string host;
  // 0 picks an ephemeral port.
  unsigned short port = 0;
  std::size_t maxRequestBytes = 8 * 1024;
  std::size_t maxConnections = 16;
  // Seconds a client has to send its request head.
  double requestTimeout = 10;
  std::string pageText = "Signed in. You can close this window and return to the application.";
};

class RedirectListener {
 public:
  // Starts listening; none (with `error` set) when the address cannot be bound. `center`
  // must outlive the listener.
  [[nodiscard]] static std::unique_ptr<RedirectListener> start(RedirectListenerConfiguration configuration,
                                                               URLEventCenter& center, std::error_code& error);
  ~RedirectListener();
  RedirectListener(const RedirectListener&) = delete;
  RedirectListener& operator=(const RedirectListener&) = delete;

  [[nodiscard]] unsigned short port() const;
  // "http://127.0.0.1:<port>": the address the browser is sent back to.
  [[nodiscard]] std::string baseURL() const;
  // How many URLs were delivered to the centre so far.
  [[nodiscard]] std::size_t deliveredCount() const;
  void stop();

 private:
  struct Impl;
  explicit RedirectListener(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::workspace
