#include "LXFoundation/Logging/ZelogLogSender.h"

#include <atomic>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/ProcessInfo.h"
#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/FoundationExtensions/OperatingSystemVersion.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "LogUploadSession.h"
#include "RemoteLogRequest.h"

namespace lx::foundation {

// Everything the queued work needs. The fixed fields are set at creation; the identity
// fields and the hash cache are touched only on the sender's queue.
class ZelogLogSender::State {
 public:
  State(std::string baseURL, std::string origin, std::string application, Logger::Environment environment,
        std::string version, LogLevel minLogLevel)
      : baseURL(std::move(baseURL)),
        origin(std::move(origin)),
        application(std::move(application)),
        environment(environment),
        version(std::move(version)),
        minLogLevel(minLogLevel),
        osArch(sysinfoDetectDevicePlatform().value_or("unknown")),
        osVersion(versionString(platform::foundation::ProcessInfo::processInfo().operatingSystemVersion())),
        endpointAllowed(remotelog::isAllowedEndpoint(this->baseURL)),
        session({maxTransfersInFlight, maxWaitingRequests, 30'000}) {}

  struct Entry {
    Logger::Name name;
    LogLevel level;
    Logger::Message message;
    Logger::Extra extra;
    std::string file;
    std::uint32_t line;
    std::string function;
  };

  void post(const Entry& entry);

  const std::string baseURL;
  const std::string origin;
  const std::string application;
  const Logger::Environment environment;
  const std::string version;
  const LogLevel minLogLevel;
  const std::string osArch;
  const std::string osVersion;
  const bool endpointAllowed;

  std::optional<std::string> userID;
  std::optional<std::string> userType;
  std::optional<std::string> containerID;
  std::unordered_map<std::type_index, std::string> containerIDHashes;

  std::atomic<std::size_t> queuedEntries{0};
  std::atomic<std::uint64_t> droppedEntries{0};
  LogUploadSession session;
};

void ZelogLogSender::State::post(const Entry& entry) {
  std::string url = baseURL;
  std::optional<std::string> outgoingUserID = userID;
  std::optional<std::string> outgoingHash;

  if (entry.extra) {
    if (const auto* sensitive = dynamic_cast<const SensitiveLogExtra*>(entry.extra.get())) {
      url = remotelog::settingQueryParameter(url, "extended", "false");
      const std::type_index type(typeid(*entry.extra));
      if (auto cached = containerIDHashes.find(type); cached != containerIDHashes.end()) {
        outgoingHash = cached->second;
      } else if (containerID) {
        outgoingHash = remotelog::containerHash(*containerID, sensitive->salt());
        containerIDHashes.emplace(type, *outgoingHash);
      }
      outgoingUserID.reset();
    }
  }

  nlohmann::json object = nlohmann::json::object();
  object["file"] = remotelog::lastPathComponent(entry.file);
  object["line"] = entry.line;
  object["function"] = entry.function;
  object["application"] = application;
  object["env"] = rawValue(environment);
  object["version"] = version;
  object["osVersion"] = osVersion;
  object["osArch"] = osArch;
  object["logger"] = entry.name.rawValue;
  object["level"] = rawValue(entry.level);
  if (outgoingUserID) object["userId"] = *outgoingUserID;
  if (userType) object["userType"] = *userType;
  if (outgoingHash) object["containerIdHash"] = *outgoingHash;
  object["message"] = entry.message.description();
  if (entry.extra) {
    try {
      entry.extra->encode(object["extra"]);
    } catch (...) {
      droppedEntries.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }

  auto body = remotelog::encodeBody(object);
  if (!body) {
    droppedEntries.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  std::vector<std::string> headers{"Origin: " + origin, "Content-Type: application/json;charset=UTF-8"};
  if (!session.post(std::move(url), std::move(headers), std::move(*body))) {
    droppedEntries.fetch_add(1, std::memory_order_relaxed);
  }
}

ZelogLogSender::ZelogLogSender(std::string baseURL, std::string origin, std::string application,
                               Logger::Environment environment, std::string version, LogLevel minLogLevel)
    : state_(std::make_shared<State>(std::move(baseURL), std::move(origin), std::move(application), environment,
                                     std::move(version), minLogLevel)),
      queue("com.lexivolta.sumologic") {
  if (!state_->endpointAllowed) {
    SystemLog::write("com.lexivolta", "Network", SystemLogType::error,
                     "Remote logging is off: its endpoint must be an https URL");
  }
}

ZelogLogSender::~ZelogLogSender() = default;

const std::string& ZelogLogSender::baseURL() const { return state_->baseURL; }
const std::string& ZelogLogSender::origin() const { return state_->origin; }
const std::string& ZelogLogSender::application() const { return state_->application; }
Logger::Environment ZelogLogSender::environment() const { return state_->environment; }
const std::string& ZelogLogSender::version() const { return state_->version; }
LogLevel ZelogLogSender::minLogLevel() const { return state_->minLogLevel; }
const std::string& ZelogLogSender::osArch() const { return state_->osArch; }
const std::string& ZelogLogSender::osVersion() const { return state_->osVersion; }

std::uint64_t ZelogLogSender::droppedEntryCount() const {
  return state_->droppedEntries.load(std::memory_order_relaxed);
}

bool ZelogLogSender::isEnabled(LogLevel level) const { return level >= state_->minLogLevel; }

void ZelogLogSender::setUserID(std::optional<std::string> userID) {
  queue.async([state = state_, userID = std::move(userID)]() mutable {
    state->userID = std::move(userID);
    state->userType.reset();
  });
}

void ZelogLogSender::setUser(std::optional<LogUser> user) {
  queue.async([state = state_, user = std::move(user)]() mutable {
    if (user) {
      state->userID = std::move(user->id);
      state->userType = std::move(user->type);
    } else {
      state->userID.reset();
      state->userType.reset();
    }
  });
}

void ZelogLogSender::setContainerID(std::optional<std::string> containerID) {
  queue.async([state = state_, containerID = std::move(containerID)]() mutable {
    state->containerID = std::move(containerID);
    state->containerIDHashes.clear();
  });
}

void ZelogLogSender::send(const Logger::Name& name, LogLevel level, const Logger::Message& message,
                          const Logger::Extra& extra, std::string_view file, std::uint32_t line,
                          std::string_view function) {
  State& state = *state_;
  if (!state.endpointAllowed) {
    state.droppedEntries.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  if (state.queuedEntries.fetch_add(1, std::memory_order_relaxed) >= maxQueuedEntries) {
    state.queuedEntries.fetch_sub(1, std::memory_order_relaxed);
    state.droppedEntries.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  auto entry = std::make_shared<const State::Entry>(
      State::Entry{name, level, message, extra, std::string(file), line, std::string(function)});
  // Held weakly: entries still queued when the sender goes are lost, not posted.
  queue.async([weak = std::weak_ptr<State>(state_), entry = std::move(entry)] {
    const auto state = weak.lock();
    if (!state) return;
    state->queuedEntries.fetch_sub(1, std::memory_order_relaxed);
    state->post(*entry);
  });
}

}  // namespace lx::foundation
