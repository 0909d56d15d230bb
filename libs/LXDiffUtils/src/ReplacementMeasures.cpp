#include "ReplacementMeasures.h"

#include <algorithm>
#include <cstdint>

namespace lx::diff::detail {

bool isSingleEditRun(const Characters& a, const Characters& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  const std::size_t k = std::min(n, m);
  if (k < 3) return true;
  if (n > kMaximumMeasuredCharacters || m > kMaximumMeasuredCharacters) return false;

  // Rows of the edit-distance table, keeping only the diagonal D[t][t] (t <= k).
  std::vector<std::int64_t> previous(m + 1);
  std::vector<std::int64_t> current(m + 1);
  std::vector<std::int64_t> diagonal(k + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<std::int64_t>(j);
  diagonal[0] = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = static_cast<std::int64_t>(i);
    for (std::size_t j = 1; j <= m; ++j) {
      if (a[i - 1] == b[j - 1]) {
        current[j] = previous[j - 1];
      } else {
        current[j] = 1 + std::min({previous[j - 1], previous[j], current[j - 1]});
      }
    }
    if (i <= k) diagonal[i] = current[i];
    std::swap(previous, current);
  }
  const std::int64_t distance = previous[m];

  std::vector<std::int64_t> steps;
  for (std::size_t t = 0; t < k; ++t) {
    const std::int64_t step = diagonal[t + 1] - diagonal[t];
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  }
  steps.back() = std::min(steps.back(), distance - diagonal[k - 1]);
  std::int64_t sum = 0;
  for (const std::int64_t step : steps) sum += step;
  return sum < 2;
}

std::size_t longestCommonSubstringLength(const Characters& a, const Characters& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (n == 0 || m == 0) return 0;
  if (n > kMaximumMeasuredCharacters || m > kMaximumMeasuredCharacters) return 0;
  std::vector<std::size_t> previous(m + 1, 0);
  std::vector<std::size_t> current(m + 1, 0);
  std::size_t longest = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : 0;
      longest = std::max(longest, current[j]);
    }
    std::swap(previous, current);
  }
  return longest;
}

std::optional<std::pair<std::size_t, std::size_t>> changedRange(const Characters& a, const Characters& b) {
  std::size_t start = 0;
  while (start < a.size() && start < b.size() && a[start] == b[start]) ++start;
  if (start == a.size()) return std::make_pair(start, b.size());
  std::size_t endA = a.size();
  std::size_t endB = b.size();
  while (endA > start && endB > start && a[endA - 1] == b[endB - 1]) {
    --endA;
    --endB;
  }
  if (endB == start) return std::nullopt;
  return std::make_pair(start, endB);
}

}  // namespace lx::diff::detail
