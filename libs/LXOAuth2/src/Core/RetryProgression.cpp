#include "LXOAuth2/Core/RetryProgression.h"

#include <atomic>
#include <cmath>
#include <random>
#include <unordered_map>
#include <utility>

#include "LXFoundation/Tasks/Protected.h"
#include "RequestIdentity.h"

namespace lx::oauth2 {

using platform::network::URLRequest;

namespace {

// A uniform value in [0, upperBound], both ends included: a random integer in 0...2^53 scaled.
double jittered(double upperBound) {
  if (!std::isfinite(upperBound) || upperBound < 0) return 0;
  thread_local std::mt19937_64 generator{std::random_device{}()};
  constexpr std::uint64_t steps = std::uint64_t{1} << 53;
  std::uniform_int_distribution<std::uint64_t> distribution(0, steps);
  return upperBound * (static_cast<double>(distribution(generator)) / static_cast<double>(steps));
}

}  // namespace

RetryProgression::RetryProgression(const std::vector<double>& delays, bool addJitter) {
  retryProgression_.reserve(delays.size());
  for (std::size_t i = 0; i < delays.size(); ++i) {
    retryProgression_.push_back(
        RetryDescriptor{static_cast<std::int64_t>(i + 1), addJitter ? jittered(delays[i]) : delays[i]});
  }
}

RetryProgression RetryProgression::makeStandardProgression(bool addJitter) {
  return RetryProgression(std::vector<double>(standardDelays.begin(), standardDelays.end()), addJitter);
}

std::optional<RetryDescriptor> RetryProgression::next() {
  if (iterator_ >= retryProgression_.size()) return std::nullopt;
  return retryProgression_[iterator_++];
}

struct RetryProgressionManagerImpl::Mapping {
  struct Entry {
    URLRequest request;
    RetryProgression progression;
  };
  // Entries by request hash; requests of one hash are told apart by full comparison.
  foundation::Protected<std::unordered_map<std::size_t, std::vector<Entry>>> entries;
  std::atomic<std::size_t> count{0};
};

RetryProgressionManagerImpl::RetryProgressionManagerImpl() : mapping_(std::make_unique<Mapping>()) {}

RetryProgressionManagerImpl::~RetryProgressionManagerImpl() = default;

void RetryProgressionManagerImpl::resetRetryProgression(const URLRequest& request) {
  // Most answers end a chain that never retried: nothing to hash then.
  if (mapping_->count.load(std::memory_order_acquire) == 0) return;
  const std::size_t hash = detail::requestHash(request, false);
  mapping_->entries.write([&](auto& entries) {
    auto bucket = entries.find(hash);
    if (bucket == entries.end()) return;
    const auto removed = std::erase_if(
        bucket->second, [&](const Mapping::Entry& entry) { return detail::sameRequest(entry.request, request, false); });
    mapping_->count.fetch_sub(removed, std::memory_order_release);
    if (bucket->second.empty()) entries.erase(bucket);
  });
}

std::optional<RetryDescriptor> RetryProgressionManagerImpl::nextRetryDescription(
    const URLRequest& request, const ProgressionFactory& newProgressionFactory) {
  const std::size_t hash = detail::requestHash(request, false);
  return mapping_->entries.write([&](auto& entries) -> std::optional<RetryDescriptor> {
    auto& bucket = entries[hash];
    for (auto& entry : bucket) {
      if (detail::sameRequest(entry.request, request, false)) return entry.progression.next();
    }
    RetryProgression progression = newProgressionFactory();
    auto descriptor = progression.next();
    bucket.push_back(Mapping::Entry{request, std::move(progression)});
    mapping_->count.fetch_add(1, std::memory_order_release);
    return descriptor;
  });
}

std::size_t RetryProgressionManagerImpl::count() const { return mapping_->count.load(std::memory_order_acquire); }

}  // namespace lx::oauth2
