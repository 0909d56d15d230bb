#include "LXFoundation/FoundationExtensions/RandomString.h"

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"
#include "LXFoundation/FoundationExtensions/SecureRandom.h"

namespace lx::foundation {

std::string randomString(std::int64_t length, const CharacterSet& set) {
  if (length < 1) fatalError("Random text needs a length of at least 1");
  // A byte can only pick one of the first 256 members, so those are all that is needed.
  const std::vector<char32_t> members = set.firstScalars(256);
  if (members.empty()) fatalError("Random text needs a non-empty character set");
  const std::size_t count = members.size();
  std::string out;
  std::int64_t remaining = length;
  while (remaining > 0) {
    for (std::uint8_t byte : randomData(16)) {
      if (remaining == 0) break;
      if (byte < count) {
        appendScalar(out, members[byte]);
        --remaining;
      }
    }
  }
  return out;
}

}  // namespace lx::foundation
