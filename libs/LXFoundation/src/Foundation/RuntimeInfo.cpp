#include "LXFoundation/Foundation/RuntimeInfo.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "Foundation/Bundle.h"

namespace lx::foundation {
namespace {

constexpr int kUnknown = -1;

std::atomic<int>& storedEnvironment() {
  static std::atomic<int> stored{kUnknown};
  return stored;
}

std::mutex& environmentMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

RuntimeInfo::Environment readEnvironment() {
  using Environment = RuntimeInfo::Environment;
  const auto bundle = platform::foundation::Bundle::main();
  if (!bundle || !bundle->infoDictionary()) return Environment::debug;
  const auto tag = bundle->object("LexivoltaVersionTag");
  if (!tag || !tag->asString()) return Environment::debug;
  const std::string_view text = *tag->asString();
  if (text.starts_with("prod-")) return Environment::adhoc;
  if (text.starts_with("test-")) return Environment::stage;
  if (text.starts_with("qa-")) return Environment::testflight;
  return Environment::debug;
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

RuntimeInfo::Environment RuntimeInfo::environment() {
  auto& stored = storedEnvironment();
  int value = stored.load(std::memory_order_acquire);
  if (value == kUnknown) {
    std::lock_guard lock(environmentMutex());
    value = stored.load(std::memory_order_acquire);
    if (value == kUnknown) {
      value = static_cast<int>(readEnvironment());
      stored.store(value, std::memory_order_release);
    }
  }
  return static_cast<Environment>(value);
}

void RuntimeInfo::setEnvironmentForTesting(std::optional<Environment> environment) {
  std::lock_guard lock(environmentMutex());
  storedEnvironment().store(environment ? static_cast<int>(*environment) : kUnknown, std::memory_order_release);
}

std::string_view rawValue(RuntimeInfo::Environment environment) {
  switch (environment) {
    case RuntimeInfo::Environment::simulator: return "simulator";
    case RuntimeInfo::Environment::debug: return "debug";
    case RuntimeInfo::Environment::stage: return "stage";
    case RuntimeInfo::Environment::adhoc: return "adhoc";
    case RuntimeInfo::Environment::testflight: return "testflight";
    case RuntimeInfo::Environment::appstore: return "appstore";
  }
  return "debug";
}

std::optional<RuntimeInfo::Environment> runtimeEnvironment(std::string_view text) {
  using Environment = RuntimeInfo::Environment;
  for (auto environment : {Environment::simulator, Environment::debug, Environment::stage, Environment::adhoc,
                           Environment::testflight, Environment::appstore}) {
    if (rawValue(environment) == text) return environment;
  }
  return std::nullopt;
}

std::optional<std::string> sysinfoDetectDevicePlatform() {
  utsname system;
  std::memset(&system, 0, sizeof system);
  if (::uname(&system) != 0) return std::nullopt;
  // The whole field, zero bytes after the name included, as the kernel filled it.
  const auto* bytes = reinterpret_cast<const unsigned char*>(system.machine);
  std::size_t begin = 0;
  std::size_t end = sizeof system.machine;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] > 0x7F) return std::nullopt;
  }
  while (begin < end && isControl(bytes[begin])) ++begin;
  while (end > begin && isControl(bytes[end - 1])) --end;
  return std::string(reinterpret_cast<const char*>(bytes + begin), end - begin);
}

}  // namespace lx::foundation
