#include "LXFoundation/FoundationExtensions/OperatingSystemVersion.h"

namespace lx::foundation {

std::string versionString(const OperatingSystemVersion& version) {
  return majorAndMinor(version) + "." + std::to_string(version.patchVersion);
}

std::string majorAndMinor(const OperatingSystemVersion& version) {
  return std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
}

}  // namespace lx::foundation
