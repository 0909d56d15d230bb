#include "LXCoreModel/Capi/SomeAlert.h"

#include "AlertSupport.h"

namespace lx::coremodel {

std::int64_t SomeAlert::id() const {
  switch (kind()) {
    case Kind::alert:
      return alert()->id;
    case Kind::hiddenAlert:
      return hiddenAlert()->id;
    case Kind::informationalAlert:
      return informationalAlert()->id();
  }
  return 0;
}

std::size_t hashValue(const SomeAlert& alert) {
  detail::FieldHasher hasher;
  hasher.add(static_cast<std::int64_t>(alert.kind()));
  alert.visit([&](const auto& record) { hasher.add(record); });
  return hasher.value();
}

}  // namespace lx::coremodel
