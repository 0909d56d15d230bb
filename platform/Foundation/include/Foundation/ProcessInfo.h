#pragma once

// Facts about the running process and the machine.
//
// processInfo() reads the real process; a ProcessInfo made with an environment of its own
// answers from that environment (the other facts stay the process's), so that code which
// reads the environment can be tested.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::foundation {

// The operating system's version triple (the kernel release on Linux: "6.1.0-18-amd64"
// reads as 6.1.0).
struct OperatingSystemVersion {
  std::int64_t majorVersion = 0;
  std::int64_t minorVersion = 0;
  std::int64_t patchVersion = 0;
  friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

class ProcessInfo {
 public:
  [[nodiscard]] static ProcessInfo& processInfo();
  explicit ProcessInfo(std::map<std::string, std::string> environment);

  [[nodiscard]] const std::map<std::string, std::string>& environment() const { return environment_; }
  [[nodiscard]] std::optional<std::string> environmentValue(const std::string& name) const;
  [[nodiscard]] std::vector<std::string> arguments() const;
  [[nodiscard]] std::string processName() const;
  [[nodiscard]] int processIdentifier() const;
  [[nodiscard]] std::string hostName() const;
  [[nodiscard]] OperatingSystemVersion operatingSystemVersion() const;
  // The system's name and release, e.g. "Linux 6.1.0-18-amd64".
  [[nodiscard]] std::string operatingSystemVersionString() const;
  [[nodiscard]] std::uint64_t physicalMemory() const;
  [[nodiscard]] unsigned activeProcessorCount() const;

 private:
  ProcessInfo();
  std::map<std::string, std::string> environment_;
};

}  // namespace platform::foundation
