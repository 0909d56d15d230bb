#pragma once

// Signposter: marks intervals and point events of named operations as signposts.
//
// Guarantees:
// - Whether a signposter writes at all is decided once, when it is made, by its preferences
//   (for the process: SIGNPOSTS_ENABLED set to exactly "YES" or "1"). An enabled one writes
//   to a log whose subsystem is its name and whose category is points of interest; a
//   disabled one uses the disabled log and never writes.
// - Every call first asks whether the log has signposts enabled now (a profiling recorder is
//   installed, see Foundation/SignpostLog.h). When not, it writes nothing, makes no
//   identifier and never calls the metadata callback; begin and event give back the state
//   they were given, or raw value 0.
// - Names must be texts of static lifetime (literals). Metadata is called at most once per
//   call, and only when the mark is written.
// - Immutable after creation: callable from any thread at once.
//
//   static const Signposter signposter("FocusManager", processSignpostPreferences());
//   auto state = signposter.beginInterval(std::nullopt, "updateFocus", [&] { return appName; });
//   ...
//   signposter.endInterval(state, "updateFocus");
//   auto value = signposter.withInterval(std::nullopt, "readValue", [&] { return read(); });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Foundation/ProcessInfo.h"
#include "Foundation/SignpostLog.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::utils {

// Decides whether a signposter writes at all.
class SignpostPreferences {
 public:
  virtual ~SignpostPreferences() = default;
  [[nodiscard]] virtual bool isEnabled() const = 0;
};

// The process's answer: whether the environment of `processInfo` holds SIGNPOSTS_ENABLED
// with exactly "YES" or "1" (read at every call).
[[nodiscard]] bool isEnabled(const platform::foundation::ProcessInfo& processInfo);

// SignpostPreferences over a process's environment.
class ProcessInfoSignpostPreferences final : public SignpostPreferences {
 public:
  explicit ProcessInfoSignpostPreferences(
      const platform::foundation::ProcessInfo& processInfo = platform::foundation::ProcessInfo::processInfo())
      : processInfo_(processInfo) {}
  [[nodiscard]] bool isEnabled() const override { return lx::utils::isEnabled(processInfo_); }

 private:
  const platform::foundation::ProcessInfo& processInfo_;
};

// The preferences of the current process.
[[nodiscard]] std::shared_ptr<SignpostPreferences> processSignpostPreferences();

// A metadata text made only when needed: a non-owning reference to a callable returning
// text, valid for the call it is passed to.
class SignpostMetadata {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SignpostMetadata> &&
             std::is_convertible_v<std::invoke_result_t<F&>, std::string>)
  SignpostMetadata(F&& callable)  // NOLINT(google-explicit-constructor): lambdas convert
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* object) -> std::string { return (*static_cast<std::remove_reference_t<F>*>(object))(); }) {}

  [[nodiscard]] std::string operator()() const { return call_(object_); }

 private:
  void* object_;
  std::string (*call_)(void*);
};

class Signposter {
 public:
  // The identifier of an interval or event; 0 when none was made.
  struct State {
    std::uint64_t rawValue = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  Signposter(const std::string& name, const std::shared_ptr<SignpostPreferences>& preferences);
  virtual ~Signposter() = default;
  Signposter(const Signposter&) = delete;
  Signposter& operator=(const Signposter&) = delete;

  // Opens an interval: with no state under a new identifier, otherwise under the state's.
  // Gives the state to end it with.
  virtual State beginInterval(std::optional<State> state, std::string_view name) const;
  virtual State beginInterval(std::optional<State> state, std::string_view name, SignpostMetadata metadata) const;
  // Closes the interval of `state`.
  virtual void endInterval(State state, std::string_view name) const;
  virtual void endInterval(State state, std::string_view name, SignpostMetadata metadata) const;
  // Marks an event: with no state under the exclusive identifier, otherwise the state's.
  virtual State emitEvent(std::optional<State> state, std::string_view name) const;
  virtual State emitEvent(std::optional<State> state, std::string_view name, SignpostMetadata metadata) const;

  // Runs `block` inside an interval and gives what it returns; when it throws, the end mark
  // is written and the exception passes on. The metadata goes to the begin mark only.
  template <class F>
  decltype(auto) withInterval(std::optional<State> state, std::string_view name, F&& block) const {
    return runInterval(beginInterval(state, name), name, std::forward<F>(block));
  }
  template <class F>
  decltype(auto) withInterval(std::optional<State> state, std::string_view name, SignpostMetadata metadata,
                              F&& block) const {
    return runInterval(beginInterval(state, name, metadata), name, std::forward<F>(block));
  }

  [[nodiscard]] const std::shared_ptr<platform::foundation::SignpostLog>& log() const { return log_; }

 private:
  State mark(platform::foundation::SignpostType type, std::optional<State> state, std::string_view name,
             const SignpostMetadata* metadata) const;
  void writeEnd(State state, std::string_view name, const SignpostMetadata* metadata) const;

  template <class F>
  decltype(auto) runInterval(State begun, std::string_view name, F&& block) const {
    struct EndMark {
      const Signposter& signposter;
      State state;
      std::string_view name;
      ~EndMark() { signposter.writeEnd(state, name, nullptr); }
    } end{*this, begun, name};
    return std::forward<F>(block)();
  }

  std::shared_ptr<platform::foundation::SignpostLog> log_;
  std::shared_ptr<SignpostPreferences> preferences_;
  lx::foundation::Logger logger_;
};

// Shared points-of-interest logs of the keyboard companion and the keyboard extension, made
// once on first use.
[[nodiscard]] const std::shared_ptr<platform::foundation::SignpostLog>& companionPoI();
[[nodiscard]] const std::shared_ptr<platform::foundation::SignpostLog>& keyboardPoI();

}  // namespace lx::utils
