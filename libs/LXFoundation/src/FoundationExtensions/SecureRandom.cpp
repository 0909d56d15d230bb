#include "LXFoundation/FoundationExtensions/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

platform::foundation::Data randomData(std::int64_t count) {
  if (count < 0) fatalError("A random byte count must not be negative");
  platform::foundation::Data data(static_cast<std::size_t>(count), 0);
  std::size_t filled = 0;
  while (filled < data.size()) {
    // Large requests may be answered in parts; a signal may interrupt the wait for entropy.
    const ssize_t got = getrandom(data.data() + filled, data.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      fatalError("Could not generate random number via SecRandomCopyBytes");
    }
    filled += static_cast<std::size_t>(got);
  }
  return data;
}

}  // namespace lx::foundation
