#pragma once

// Opening a URL in the user's browser.
//
// Guarantees:
// - SystemURLOpener starts the desktop's opener program ("xdg-open") with posix_spawnp and an
//   argument vector: the URL is one argument and never passes through a shell.
// - Only absolute URLs (with a scheme) are handed over, so a URL can never be read as an
//   option of the program.
// - open() returns at once; it never waits for the browser.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/URL.h"

namespace platform::workspace {

class URLOpener {
 public:
  // Whether the program that opens the URL finished successfully; runs on the main queue.
  using Completion = std::function<void(bool succeeded)>;

  virtual ~URLOpener() = default;

  // Hands `url` to the browser. False when it could not be handed over (no scheme, the
  // program could not be started); the completion is then not called. Otherwise the
  // completion, when given, runs later with the program's outcome.
  [[nodiscard]] virtual bool open(const platform::foundation::URL& url, Completion completion = nullptr) = 0;
};

// The desktop's opener: `program` (found through PATH) started with the URL as its only
// argument. The child is reaped on a background thread; its exit status 0 is success.
class SystemURLOpener final : public URLOpener {
 public:
  explicit SystemURLOpener(std::string program = "xdg-open");
  [[nodiscard]] bool open(const platform::foundation::URL& url, Completion completion = nullptr) override;

 private:
  std::string program_;
};

// An opener for tests: records every URL, answers with the configured result, and runs an
// optional hook with each URL (on the caller's thread) before answering.
class RecordingURLOpener final : public URLOpener {
 public:
  using Hook = std::function<void(const platform::foundation::URL&)>;

  [[nodiscard]] bool open(const platform::foundation::URL& url, Completion completion = nullptr) override;

  // What open() answers from now on (true by default); a true answer also calls the
  // completion at once with true.
  void setResult(bool result);
  void setHook(Hook hook);
  [[nodiscard]] std::vector<platform::foundation::URL> openedURLs() const;

 private:
  mutable std::mutex mutex_;
  bool result_ = true;
  Hook hook_;
  std::vector<platform::foundation::URL> opened_;
};

}  // namespace platform::workspace
