#include "LXFoundation/Foundation/UserText.h"

namespace lx::foundation {

std::string UserText::description(RuntimeInfo::Environment environment) const {
  switch (environment) {
    case RuntimeInfo::Environment::simulator:
    case RuntimeInfo::Environment::debug:
      return value;
    case RuntimeInfo::Environment::stage:
    case RuntimeInfo::Environment::adhoc:
    case RuntimeInfo::Environment::testflight:
    case RuntimeInfo::Environment::appstore:
      break;
  }
  return "<private>";
}

}  // namespace lx::foundation
