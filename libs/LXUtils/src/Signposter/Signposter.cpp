#include "LXUtils/Signposter/Signposter.h"

namespace lx::utils {

using lx::foundation::Logger;
using platform::foundation::SignpostID;
using platform::foundation::SignpostLog;
using platform::foundation::SignpostType;

bool isEnabled(const platform::foundation::ProcessInfo& processInfo) {
  const auto value = processInfo.environmentValue("SIGNPOSTS_ENABLED");
  return value && (*value == "YES" || *value == "1");
}

std::shared_ptr<SignpostPreferences> processSignpostPreferences() {
  static const auto* preferences =
      new std::shared_ptr<SignpostPreferences>(std::make_shared<ProcessInfoSignpostPreferences>());
  return *preferences;
}

Signposter::Signposter(const std::string& name, const std::shared_ptr<SignpostPreferences>& preferences)
    : preferences_(preferences), logger_(Logger::Name("Signposter")) {
  if (preferences_ && preferences_->isEnabled()) {
    log_ = std::make_shared<SignpostLog>(name, std::string(SignpostLog::pointsOfInterest));
    logger_.info([&] { return Logger::Message("Signposts enabled for '", name, "'"); });
  } else {
    log_ = SignpostLog::disabled();
  }
}

Signposter::State Signposter::mark(SignpostType type, std::optional<State> state, std::string_view name,
                                   const SignpostMetadata* metadata) const {
  if (!log_->signpostsEnabled()) return state.value_or(State{0});
  SignpostID identifier{};
  if (state) {
    identifier = SignpostID{state->rawValue};
  } else if (type == SignpostType::event) {
    identifier = SignpostID::exclusive;
  } else {
    identifier = log_->makeSignpostID();
  }
  log_->signpost(type, name, identifier, metadata != nullptr ? (*metadata)() : std::string());
  return State{identifier.rawValue};
}

void Signposter::writeEnd(State state, std::string_view name, const SignpostMetadata* metadata) const {
  if (!log_->signpostsEnabled()) return;
  log_->signpost(SignpostType::end, name, SignpostID{state.rawValue},
                 metadata != nullptr ? (*metadata)() : std::string());
}

Signposter::State Signposter::beginInterval(std::optional<State> state, std::string_view name) const {
  return mark(SignpostType::begin, state, name, nullptr);
}

Signposter::State Signposter::beginInterval(std::optional<State> state, std::string_view name,
                                            SignpostMetadata metadata) const {
  return mark(SignpostType::begin, state, name, &metadata);
}

void Signposter::endInterval(State state, std::string_view name) const { writeEnd(state, name, nullptr); }

void Signposter::endInterval(State state, std::string_view name, SignpostMetadata metadata) const {
  writeEnd(state, name, &metadata);
}

Signposter::State Signposter::emitEvent(std::optional<State> state, std::string_view name) const {
  return mark(SignpostType::event, state, name, nullptr);
}

Signposter::State Signposter::emitEvent(std::optional<State> state, std::string_view name,
                                        SignpostMetadata metadata) const {
  return mark(SignpostType::event, state, name, &metadata);
}

const std::shared_ptr<SignpostLog>& companionPoI() {
  static const auto* log = new std::shared_ptr<SignpostLog>(std::make_shared<SignpostLog>(
      "com.lexivolta.keyboard.companion.poi", std::string(SignpostLog::pointsOfInterest)));
  return *log;
}

const std::shared_ptr<SignpostLog>& keyboardPoI() {
  static const auto* log = new std::shared_ptr<SignpostLog>(std::make_shared<SignpostLog>(
      "com.lexivolta.keyboard.extension.poi", std::string(SignpostLog::pointsOfInterest)));
  return *log;
}

}  // namespace lx::utils
