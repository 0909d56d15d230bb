#pragma once

// Signposts: begin, end and event marks on a log handle, for a profiling tool to show how
// long named operations take.
//
// Guarantees:
// - A log handle (SignpostLog) has a subsystem and a category. Its signposts are enabled
//   while a recorder is installed (the counterpart of a profiling tool that records),
//   except on the disabled handle, whose signposts are never enabled. Asking costs one
//   atomic load.
// - signpost() hands one mark to the installed recorder, or drops it when there is none.
//   Installing and replacing a recorder may happen while other threads write: each mark goes
//   wholly to the old or to the new one.
// - makeSignpostID() gives identifiers unique within the handle, never the null, invalid or
//   exclusive identifier.
// - SignpostTraceWriter is a recorder that appends one tab-separated line per mark to a file.
// - Every member may be called from any thread.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Foundation/Clock.h"

namespace platform::foundation {

enum class SignpostType { begin, end, event };

// "begin", "end", "event".
[[nodiscard]] std::string_view rawValue(SignpostType type);

struct SignpostID {
  std::uint64_t rawValue = 0;

  static const SignpostID null;       // 0: no identifier
  static const SignpostID invalid;    // all bits set
  static const SignpostID exclusive;  // for marks of which only one runs at a time

  friend bool operator==(const SignpostID&, const SignpostID&) = default;
};

struct SignpostMark {
  SignpostType type;
  std::string subsystem;
  std::string category;
  std::string name;
  SignpostID identifier;
  std::string message;
  MonotonicTime time;
};

// Receives the marks of every enabled handle. Called from any thread, concurrently.
class SignpostRecorder {
 public:
  virtual ~SignpostRecorder() = default;
  virtual void record(const SignpostMark& mark) = 0;
};

class SignpostLog {
 public:
  // The category of marks that a profiling tool shows as points of interest.
  static constexpr std::string_view pointsOfInterest = "PointsOfInterest";

  SignpostLog(std::string subsystem, std::string category);
  SignpostLog(const SignpostLog&) = delete;
  SignpostLog& operator=(const SignpostLog&) = delete;

  // The handle on which signposts are never enabled.
  [[nodiscard]] static const std::shared_ptr<SignpostLog>& disabled();

  // Installs `recorder` (null: none) and returns the previous one.
  static std::shared_ptr<SignpostRecorder> setRecorder(std::shared_ptr<SignpostRecorder> recorder);

  [[nodiscard]] const std::string& subsystem() const { return subsystem_; }
  [[nodiscard]] const std::string& category() const { return category_; }

  [[nodiscard]] bool signpostsEnabled() const noexcept;
  [[nodiscard]] SignpostID makeSignpostID() noexcept;
  // Writes one mark when signposts are enabled on this handle.
  void signpost(SignpostType type, std::string_view name, SignpostID identifier, std::string_view message) const;

 private:
  struct Disabled {};
  explicit SignpostLog(Disabled);

  std::string subsystem_;
  std::string category_;
  bool isDisabled_ = false;
  std::atomic<std::uint64_t> nextIdentifier_{1};
};

// Appends "<seconds>\t<type>\t<subsystem>\t<category>\t<name>\t<id>\t<message>" lines to a
// file; tabs and line breaks inside the texts are written as spaces.
class SignpostTraceWriter final : public SignpostRecorder {
 public:
  // Opens (creates, 0600) `path` for appending; isOpen() says whether that worked.
  explicit SignpostTraceWriter(const std::string& path);
  ~SignpostTraceWriter() override;
  SignpostTraceWriter(const SignpostTraceWriter&) = delete;
  SignpostTraceWriter& operator=(const SignpostTraceWriter&) = delete;

  [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
  void record(const SignpostMark& mark) override;

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

}  // namespace platform::foundation
