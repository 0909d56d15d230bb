#include "LXUtils/DaySchedule/OccurrenceSequence.h"

#include <memory>
#include <utility>

namespace lx::utils {

OccurrenceSequence OccurrenceSequence::empty() {
  return OccurrenceSequence([] { return Next([] { return std::optional<Occurrence>(); }); });
}

OccurrenceSequence OccurrenceSequence::of(std::vector<Occurrence> occurrences) {
  auto shared = std::make_shared<const std::vector<Occurrence>>(std::move(occurrences));
  return OccurrenceSequence([shared] {
    return Next([shared, position = std::size_t{0}]() mutable -> std::optional<Occurrence> {
      if (position >= shared->size()) return std::nullopt;
      return (*shared)[position++];
    });
  });
}

}  // namespace lx::utils
