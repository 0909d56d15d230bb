#include "Foundation/ProcessInfo.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <thread>

extern char** environ;

namespace platform::foundation {
namespace {

std::map<std::string, std::string> processEnvironment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return environment;
}

}  // namespace

ProcessInfo::ProcessInfo() : environment_(processEnvironment()) {}

ProcessInfo::ProcessInfo(std::map<std::string, std::string> environment) : environment_(std::move(environment)) {}

ProcessInfo& ProcessInfo::processInfo() {
  static auto* info = new ProcessInfo();
  return *info;
}

std::optional<std::string> ProcessInfo::environmentValue(const std::string& name) const {
  auto found = environment_.find(name);
  if (found == environment_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> ProcessInfo::arguments() const {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> arguments;
  std::string argument;
  while (std::getline(in, argument, '\0')) arguments.push_back(argument);
  return arguments;
}

std::string ProcessInfo::processName() const {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

int ProcessInfo::processIdentifier() const { return static_cast<int>(::getpid()); }

std::string ProcessInfo::hostName() const {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

OperatingSystemVersion ProcessInfo::operatingSystemVersion() const {
  utsname system{};
  if (::uname(&system) != 0) return {};
  OperatingSystemVersion version;
  std::int64_t* parts[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
  const char* cursor = system.release;
  const char* end = system.release + std::char_traits<char>::length(system.release);
  for (auto* part : parts) {
    auto [next, error] = std::from_chars(cursor, end, *part);
    if (error != std::errc()) break;
    cursor = next;
    if (cursor == end || *cursor != '.') break;
    ++cursor;
  }
  return version;
}

std::string ProcessInfo::operatingSystemVersionString() const {
  utsname system{};
  if (::uname(&system) != 0) return "Linux";
  return std::string(system.sysname) + " " + system.release;
}

std::uint64_t ProcessInfo::physicalMemory() const {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

unsigned ProcessInfo::activeProcessorCount() const {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

}  // namespace platform::foundation
