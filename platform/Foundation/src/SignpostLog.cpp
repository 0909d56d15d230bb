#include "Foundation/SignpostLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <utility>

namespace platform::foundation {

namespace {

// The recorder, and whether there is one (read on every enabled-check without touching the
// shared pointer).
std::mutex recorderMutex;
std::shared_ptr<SignpostRecorder>& installedRecorder() {
  static auto* recorder = new std::shared_ptr<SignpostRecorder>();
  return *recorder;
}
std::atomic<bool> recording{false};

std::shared_ptr<SignpostRecorder> currentRecorder() {
  std::lock_guard lock(recorderMutex);
  return installedRecorder();
}

std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

}  // namespace

std::string_view rawValue(SignpostType type) {
  switch (type) {
    case SignpostType::begin:
      return "begin";
    case SignpostType::end:
      return "end";
    case SignpostType::event:
      break;
  }
  return "event";
}

const SignpostID SignpostID::null{0};
const SignpostID SignpostID::invalid{~std::uint64_t{0}};
const SignpostID SignpostID::exclusive{0xEEEEB0B5B2B2EEEEULL};

SignpostLog::SignpostLog(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

SignpostLog::SignpostLog(Disabled) : isDisabled_(true) {}

const std::shared_ptr<SignpostLog>& SignpostLog::disabled() {
  static const auto* handle = new std::shared_ptr<SignpostLog>(new SignpostLog(Disabled{}));
  return *handle;
}

std::shared_ptr<SignpostRecorder> SignpostLog::setRecorder(std::shared_ptr<SignpostRecorder> recorder) {
  std::lock_guard lock(recorderMutex);
  recording.store(recorder != nullptr, std::memory_order_release);
  return std::exchange(installedRecorder(), std::move(recorder));
}

bool SignpostLog::signpostsEnabled() const noexcept {
  return !isDisabled_ && recording.load(std::memory_order_acquire);
}

SignpostID SignpostLog::makeSignpostID() noexcept {
  for (;;) {
    const std::uint64_t value = nextIdentifier_.fetch_add(1, std::memory_order_relaxed);
    const SignpostID identifier{value};
    if (identifier != SignpostID::null && identifier != SignpostID::invalid && identifier != SignpostID::exclusive) {
      return identifier;
    }
  }
}

void SignpostLog::signpost(SignpostType type, std::string_view name, SignpostID identifier,
                           std::string_view message) const {
  if (!signpostsEnabled()) return;
  auto recorder = currentRecorder();
  if (!recorder) return;
  recorder->record(SignpostMark{type, subsystem_, category_, std::string(name), identifier, std::string(message),
                                MonotonicClock::now()});
}

SignpostTraceWriter::SignpostTraceWriter(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  file_ = ::fdopen(descriptor, "a");
  if (file_ == nullptr) ::close(descriptor);
}

SignpostTraceWriter::~SignpostTraceWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void SignpostTraceWriter::record(const SignpostMark& mark) {
  if (file_ == nullptr) return;
  const double seconds = std::chrono::duration<double>(mark.time.time_since_epoch()).count();
  const std::string line = std::to_string(seconds) + "\t" + std::string(rawValue(mark.type)) + "\t" +
                           oneLine(mark.subsystem) + "\t" + oneLine(mark.category) + "\t" + oneLine(mark.name) +
                           "\t" + std::to_string(mark.identifier.rawValue) + "\t" + oneLine(mark.message) + "\n";
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace platform::foundation
