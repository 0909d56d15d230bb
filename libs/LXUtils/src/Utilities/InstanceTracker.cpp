#include "LXUtils/Utilities/InstanceTracker.h"

#include <cxxabi.h>

#include <cstdlib>

#include "LXFoundation/Logging/SystemLog.h"

namespace lx::utils::detail {

std::string unqualifiedTypeName(const char* mangledName) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangledName;
  std::free(demangled);
  // Drop the namespaces in front of the outermost name (not those inside template arguments).
  std::size_t depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>' && depth > 0) --depth;
    if (depth == 0 && name.compare(i, 2, "::") == 0) start = i + 2;
  }
  return name.substr(start);
}

void writeInstanceCount(std::string_view typeName, std::size_t count, std::string_view members) {
  foundation::SystemLog::write("", "", foundation::SystemLogType::default_,
                               std::string(typeName) + " instance count: " + std::to_string(count) + " [" +
                                   std::string(members) + "]");
}

}  // namespace lx::utils::detail
