#include "LXUtils/Runtime/RuntimeHacks.h"

#include <dlfcn.h>

#include <array>

namespace lx::utils::RuntimeHacks {

namespace {

constexpr std::array<std::string_view, 6> caseNames{"invalidCast",    "invalidBridge", "libraryNotFound",
                                                    "methodNotFound", "ivarNotFound",  "classNotFound"};
constexpr lx::foundation::CaseError::Table errorTable{"LXUtils.RuntimeHacks.Error", "RuntimeHacks.Error", caseNames};

}  // namespace

const Error Error::invalidCast{Case::invalidCast};
const Error Error::invalidBridge{Case::invalidBridge};
const Error Error::libraryNotFound{Case::libraryNotFound};
const Error Error::methodNotFound{Case::methodNotFound};
const Error Error::ivarNotFound{Case::ivarNotFound};
const Error Error::classNotFound{Case::classNotFound};

Error::Error(Case value) : CaseError(errorTable, static_cast<int>(value)) {}

std::string joined(NameParts parts) {
  std::string name;
  for (auto part : parts) name.append(part);
  return name;
}

Result<Library> Library::make(NameParts path) {
  const std::string file = joined(path);
  void* handle = ::dlopen(file.c_str(), RTLD_LAZY);
  if (handle == nullptr) return Error::libraryNotFound;
  return Library{handle};
}

Result<void*> Library::symbol(NameParts name) const {
  const std::string symbolName = joined(name);
  void* address = ::dlsym(handle, symbolName.c_str());
  if (address == nullptr) return Error::libraryNotFound;
  return address;
}

Result<Class> Class::make(NameParts /*name*/) { return Error::classNotFound; }

Result<void*> messageSendEntry() {
  static const Result<void*> entry = []() -> Result<void*> {
    auto library = Library::make({"libobjc.A.dylib"});
    if (library.isFailure()) return *library.error();
    return library.value()->symbol({"objc_msgSend"});
  }();
  return entry;
}

namespace detail {

Result<std::string> respondingSelector(const Class& /*cls*/, NameParts /*name*/) { return Error::methodNotFound; }

}  // namespace detail

}  // namespace lx::utils::RuntimeHacks
