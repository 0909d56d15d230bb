#include "LXFoundation/FoundationExtensions/ProcessInfoExtensions.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Logging/Logger.h"
#include "ProcessFacts.h"

namespace lx::foundation {
namespace processfacts {
namespace {

template <class Integer>
std::optional<Integer> parseInteger(std::string_view text) {
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The `index`-th (0-based) field of `text` separated by blanks.
std::optional<std::string_view> field(std::string_view text, std::size_t index) {
  std::size_t position = 0;
  for (std::size_t i = 0;; ++i) {
    position = text.find_first_not_of(" \t\n", position);
    if (position == std::string_view::npos) return std::nullopt;
    const auto end = std::min(text.find_first_of(" \t\n", position), text.size());
    if (i == index) return text.substr(position, end - position);
    position = end;
  }
}

// The number of KiB on the line "<key>   <n> kB" of an smaps file.
std::optional<std::uint64_t> kibibytes(std::string_view text, std::string_view key) {
  std::size_t position = 0;
  while (position < text.size()) {
    const auto end = std::min(text.find('\n', position), text.size());
    const std::string_view line = text.substr(position, end - position);
    if (line.starts_with(key)) {
      const auto value = field(line.substr(key.size()), 0);
      return value ? parseInteger<std::uint64_t>(*value) : std::nullopt;
    }
    position = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> startTicks(std::string_view stat) {
  // The second field, the command name, is in parentheses and may hold blanks and ")".
  const auto close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  // Fields after the name start with field 3.
  const auto value = field(stat.substr(close + 1), 22 - 3);
  return value ? parseInteger<std::uint64_t>(*value) : std::nullopt;
}

std::optional<std::int64_t> bootTime(std::string_view procStat) {
  std::size_t position = 0;
  while (position < procStat.size()) {
    const auto end = std::min(procStat.find('\n', position), procStat.size());
    const std::string_view line = procStat.substr(position, end - position);
    if (line.starts_with("btime ")) {
      const auto value = field(line, 1);
      return value ? parseInteger<std::int64_t>(*value) : std::nullopt;
    }
    position = end + 1;
  }
  return std::nullopt;
}

std::optional<timeval> startTime(std::uint64_t startTicks, std::int64_t bootTime, long ticksPerSecond) {
  if (ticksPerSecond <= 0 || bootTime <= 0) return std::nullopt;
  const auto hz = static_cast<std::uint64_t>(ticksPerSecond);
  timeval time{};
  time.tv_sec = static_cast<time_t>(bootTime + static_cast<std::int64_t>(startTicks / hz));
  time.tv_usec = static_cast<suseconds_t>((startTicks % hz) * 1'000'000 / hz);
  return time;
}

std::optional<std::uint64_t> residentPages(std::string_view statm) {
  const auto value = field(statm, 1);
  return value ? parseInteger<std::uint64_t>(*value) : std::nullopt;
}

std::optional<std::uint64_t> footprintKiB(std::string_view smapsRollup) {
  const auto dirty = kibibytes(smapsRollup, "Private_Dirty:");
  const auto swap = kibibytes(smapsRollup, "Swap:");
  if (!dirty || !swap) return std::nullopt;
  return *dirty + *swap;
}

}  // namespace processfacts

namespace {

constexpr std::uint64_t kMebibyte = 1 << 20;

// The whole file, or none with errno set.
std::optional<std::string> readFile(const char* path) {
  errno = 0;
  std::ifstream in(path);
  if (!in) {
    if (errno == 0) errno = EIO;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string failureText(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

void logFailure(std::string_view what, const std::string& reason) {
  const Logger logger(Logger::Name::memory());
  logger.error([&] { return Logger::Message(what, reason); });
}

}  // namespace

std::optional<timeval> startTime() {
  static const std::optional<timeval> start = []() -> std::optional<timeval> {
    const auto stat = readFile("/proc/self/stat");
    const auto procStat = readFile("/proc/stat");
    if (!stat || !procStat) return std::nullopt;
    const auto ticks = processfacts::startTicks(*stat);
    const auto boot = processfacts::bootTime(*procStat);
    if (!ticks || !boot) return std::nullopt;
    return processfacts::startTime(*ticks, *boot, ::sysconf(_SC_CLK_TCK));
  }();
  return start;
}

std::optional<double> measureTimeFromAppStartup() {
  const auto start = startTime();
  if (!start) return std::nullopt;
  const auto now = platform::foundation::Clock::current().wallNow().time_since_epoch();
  const auto nowMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  const std::int64_t startMilliseconds =
      static_cast<std::int64_t>(start->tv_sec) * 1000 + static_cast<std::int64_t>(start->tv_usec) / 1000;
  return static_cast<double>(nowMilliseconds - startMilliseconds) / 1000.0;
}

std::optional<double> startupTime() {
  static const std::optional<double> time = measureTimeFromAppStartup();
  return time;
}

bool isCurrentlyPrewarmedState(const ProcessInfo& processInfo) {
  return processInfo.environmentValue("ActivePrewarm") == "1";
}

bool isRunningForTesting(const ProcessInfo& processInfo) {
  for (const char* name : {"XCTestConfigurationFilePath", "XCTestSessionIdentifier", "XCTestBundlePath"}) {
    const auto value = processInfo.environmentValue(name);
    if (value && !value->empty()) return true;
  }
  return false;
}

std::uint64_t fetchMemoryUsage() {
  const auto statm = readFile("/proc/self/statm");
  const int error = errno;
  const auto pages = statm ? processfacts::residentPages(*statm) : std::nullopt;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!pages || pageSize <= 0) {
    logFailure("Failed to fetch memory usage ", failureText(statm ? 0 : error));
    return 0;
  }
  return *pages * static_cast<std::uint64_t>(pageSize) / kMebibyte;
}

std::uint64_t fetchPhysMemoryUsage() {
  const auto rollup = readFile("/proc/self/smaps_rollup");
  const int error = errno;
  const auto kib = rollup ? processfacts::footprintKiB(*rollup) : std::nullopt;
  if (!kib) {
    logFailure("Failed to fetch physical memory usage ", failureText(rollup ? 0 : error));
    return 0;
  }
  return *kib * 1024 / kMebibyte;
}

void performExpiringActivity(const ProcessInfo&, const std::string&, std::function<void(bool expired)> block) {
  platform::foundation::DispatchQueue::global(platform::foundation::QualityOfService::utility)
      .async([block = std::move(block)] { block(false); });
}

}  // namespace lx::foundation
