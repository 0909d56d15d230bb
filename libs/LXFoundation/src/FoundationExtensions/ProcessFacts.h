#pragma once

// Readers of the kernel's process files (/proc), apart from the files so that tests can
// feed them text.

#include <sys/time.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace lx::foundation::processfacts {

// Field 22 of /proc/<pid>/stat: the start time in clock ticks after boot.
[[nodiscard]] std::optional<std::uint64_t> startTicks(std::string_view stat);
// The "btime" line of /proc/stat: the boot time in seconds since 1970.
[[nodiscard]] std::optional<std::int64_t> bootTime(std::string_view procStat);
// The start time from both, with `ticksPerSecond` ticks a second.
[[nodiscard]] std::optional<timeval> startTime(std::uint64_t startTicks, std::int64_t bootTime,
                                               long ticksPerSecond);
// Field 2 of /proc/<pid>/statm: resident pages.
[[nodiscard]] std::optional<std::uint64_t> residentPages(std::string_view statm);
// Private_Dirty plus Swap of /proc/<pid>/smaps_rollup, in KiB.
[[nodiscard]] std::optional<std::uint64_t> footprintKiB(std::string_view smapsRollup);

}  // namespace lx::foundation::processfacts
