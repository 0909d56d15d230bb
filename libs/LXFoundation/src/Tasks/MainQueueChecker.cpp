#include "LXFoundation/Tasks/MainQueueChecker.h"

#include <cstdint>
#include <mutex>

#include "Foundation/DispatchQueue.h"

namespace lx::foundation {

namespace {

constexpr std::uint8_t mainQueueMarker = 255;

const platform::foundation::DispatchSpecificKey<std::uint8_t>& mainQueueKey() {
  static const auto* key = new platform::foundation::DispatchSpecificKey<std::uint8_t>();
  return *key;
}

std::once_flag markerAttached;

}  // namespace

MainQueueChecker::MainQueueChecker() {
  std::call_once(markerAttached,
                 [] { platform::foundation::DispatchQueue::main().setSpecific(mainQueueKey(), mainQueueMarker); });
}

bool MainQueueChecker::isCalledOnMainQueue() const {
  return platform::foundation::DispatchQueue::currentSpecific(mainQueueKey()) == mainQueueMarker;
}

}  // namespace lx::foundation
