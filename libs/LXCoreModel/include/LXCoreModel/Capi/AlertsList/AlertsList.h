#pragma once

// AlertsList: the ordered store of the visible alerts of one checked document.
//
// Guarantees:
// - Alerts are kept in the order of the list's ordering (by default: `begin` ascending; alerts
//   with equal `begin` are equivalent). No muted alert is ever stored.
// - Besides the list it keeps the set of the identifiers it holds, so a new identifier is
//   recognised by a set lookup; the place of a new alert is found by binary search. Only the
//   update or removal of a known identifier scans the list.
// - insert() keeps one alert per identifier and resolves two alerts at the same place by
//   priority (extra properties' `priority`, larger wins). An update with the same identifier
//   and an equal priority is dropped, even when its text or range differ.
// - A value: copies are independent. Stored alerts are immutable and shared between copies,
//   so copying, filtering and inserting never copy alert records.
// - An identifier held in the set without an alert in the list is logged at ERROR under
//   "CAPI" ("Alerts storage integrity error. ...") and never thrown.
//
//   AlertsList list;
//   list.insert(alert);                       // sorted by begin
//   auto kept = list.filter([](const Alert& a) { return !a.isSpelling(); });
//   auto moved = std::move(list).compactMap([](Alert a) -> std::optional<Alert> {
//     a.begin += IndexOffset(1);   // moved by a typed character
//     a.end += IndexOffset(1);
//     return a;
//   });
//   for (const Alert& a : list) ...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "LXCoreModel/Capi/Alert.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct AlertsListTestAccess;

class AlertsList {
  // Alerts are never changed while shared; a list that owns an alert alone may hand it over
  // (the rvalue compactMap).
  using Storage = std::vector<std::shared_ptr<Alert>>;

 public:
  // The strict ordering: true when the first alert sorts before the second.
  using Ordering = std::function<bool(const Alert&, const Alert&)>;

  // Random access over the stored alerts, read-only.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = Alert;
    using difference_type = std::ptrdiff_t;
    using pointer = const Alert*;
    using reference = const Alert&;

    const_iterator() = default;
    reference operator*() const { return **position_; }
    pointer operator->() const { return position_->get(); }
    reference operator[](difference_type n) const { return *position_[n]; }
    const_iterator& operator++() { ++position_; return *this; }
    const_iterator operator++(int) { auto copy = *this; ++position_; return copy; }
    const_iterator& operator--() { --position_; return *this; }
    const_iterator operator--(int) { auto copy = *this; --position_; return copy; }
    const_iterator& operator+=(difference_type n) { position_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { position_ -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.position_ - b.position_; }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

   private:
    friend class AlertsList;
    explicit const_iterator(Storage::const_iterator position) : position_(position) {}
    Storage::const_iterator position_;
  };
  using iterator = const_iterator;
  using value_type = Alert;
  using size_type = std::size_t;

  // The default ordering: the first alert's `begin` is strictly smaller.
  [[nodiscard]] static bool byBegin(const Alert& first, const Alert& second) { return first.begin < second.begin; }

  // An empty list ordered by begin.
  AlertsList();
  // An empty list with the given ordering.
  explicit AlertsList(Ordering areInIncreasingOrder);
  // The alerts as given (already in that ordering; not sorted again) without the muted ones.
  AlertsList(std::vector<Alert> sorted, Ordering areInIncreasingOrder);

  // Adds, updates, replaces or drops one alert by the rules in the header comment.
  void insert(Alert alert);
  // Removes and returns the first alert with that identifier; none when the identifier is not
  // held.
  std::optional<Alert> remove(std::int64_t memberWithID);
  // Empties the list; the ordering stays.
  void removeAll();

  // The alerts for which `isIncluded` holds, in order, with the same ordering. `isIncluded`
  // returns bool or Result<bool>, or throws an Error; its first error is the result.
  template <class Predicate>
  [[nodiscard]] foundation::Result<AlertsList> filter(Predicate&& isIncluded) const;

  // `transform` applied to every alert in order (it returns std::optional<Alert> or a Result of
  // it, or throws an Error); absent results dropped, the rest stably sorted by the ordering,
  // muted ones dropped. Its first error is the result.
  template <class Transform>
  [[nodiscard]] foundation::Result<AlertsList> compactMap(Transform&& transform) const&;
  // The same on a list about to be replaced (`list = std::move(list).compactMap(...)`): alerts
  // this list alone holds are handed to `transform` as rvalues, so a transform taking `Alert`
  // by value and returning it changed copies nothing. This list is left empty.
  template <class Transform>
  [[nodiscard]] foundation::Result<AlertsList> compactMap(Transform&& transform) &&;

  // --- read access as a random-access collection
  [[nodiscard]] std::size_t startIndex() const { return 0; }
  [[nodiscard]] std::size_t endIndex() const { return alerts_.size(); }
  [[nodiscard]] std::size_t count() const { return alerts_.size(); }
  [[nodiscard]] std::size_t size() const { return alerts_.size(); }
  [[nodiscard]] bool isEmpty() const { return alerts_.empty(); }
  [[nodiscard]] bool empty() const { return alerts_.empty(); }
  // The alert at `position`, which must lie in [startIndex, endIndex).
  [[nodiscard]] const Alert& operator[](std::size_t position) const { return *alerts_[position]; }
  [[nodiscard]] const_iterator begin() const { return const_iterator(alerts_.begin()); }
  [[nodiscard]] const_iterator end() const { return const_iterator(alerts_.end()); }
  // The alerts in order, as copies.
  [[nodiscard]] std::vector<Alert> alerts() const { return {begin(), end()}; }

  [[nodiscard]] const std::unordered_set<std::int64_t>& storedAlertIDs() const { return storedAlertIDs_; }
  [[nodiscard]] const Ordering& areInIncreasingOrder() const { return areInIncreasingOrder_; }

  // The alerts, element by element; the identifier set and the ordering are not compared.
  friend bool operator==(const AlertsList& first, const AlertsList& second);

 private:
  friend struct AlertsListTestAccess;

  enum class SearchResult { insertionPoint, equivalentElementFound };
  struct Position {
    std::size_t index;
    SearchResult result;
  };

  AlertsList(Storage sorted, Ordering areInIncreasingOrder);

  // The list of `mapped`, stably sorted by this list's ordering.
  [[nodiscard]] AlertsList sortedList(Storage mapped) const;

  [[nodiscard]] Position position(const Alert& alert) const;
  [[nodiscard]] std::optional<std::size_t> indexOfID(std::int64_t id) const;
  void insertNew(std::shared_ptr<Alert> alert);
  void logIntegrityError(const char* function) const;

  std::unordered_set<std::int64_t> storedAlertIDs_;
  Storage alerts_;
  Ordering areInIncreasingOrder_;
  foundation::Logger logger_;
};

namespace detail {

// The value of a callback's answer: the value itself, or the success of a Result.
template <class T, class Answer>
foundation::Result<T> callbackValue(Answer&& answer) {
  if constexpr (foundation::ResultProtocol<Answer>) {
    return std::forward<Answer>(answer);
  } else {
    return T(std::forward<Answer>(answer));
  }
}

// Runs `f`; an Error (or any exception) it throws becomes the failure.
template <class T, class F>
foundation::Result<T> invokeCallback(F&& f) {
  try {
    return callbackValue<T>(f());
  } catch (...) {
    return foundation::errorFromCurrentException();
  }
}

}  // namespace detail

template <class Predicate>
foundation::Result<AlertsList> AlertsList::filter(Predicate&& isIncluded) const {
  Storage kept;
  for (const auto& alert : alerts_) {
    const Alert& record = *alert;
    const bool include = LX_TRY(detail::invokeCallback<bool>([&] { return isIncluded(record); }));
    if (include) kept.push_back(alert);
  }
  return AlertsList(std::move(kept), areInIncreasingOrder_);
}

namespace detail {

// A transform's answer, made in place by the call (no move of the alert it carries) in the
// block that the list then shares.
template <class Answer>
struct MappedAnswer {
  template <class Call>
  explicit MappedAnswer(Call&& call) : answer(std::forward<Call>(call)()) {}
  Answer answer;
};

// Calls `transform` with `alert` and appends a present result to `out`; returns the
// transform's failure, or what it threw.
template <class Transform, class Arg>
std::optional<foundation::Error> appendMapped(Transform& transform, Arg&& alert,
                                              std::vector<std::shared_ptr<Alert>>& out) {
  try {
    using Answer = std::remove_cvref_t<std::invoke_result_t<Transform&, Arg&&>>;
    auto mapped = std::make_shared<MappedAnswer<Answer>>(
        [&]() -> Answer { return transform(std::forward<Arg>(alert)); });
    std::optional<Alert>* value = nullptr;
    if constexpr (foundation::ResultProtocol<Answer>) {
      if (mapped->answer.isFailure()) return *mapped->answer.error();
      value = &mapped->answer.get();
    } else {
      value = &mapped->answer;
    }
    if (!*value) return std::nullopt;
    Alert* result = &**value;
    out.push_back(std::shared_ptr<Alert>(std::move(mapped), result));
    return std::nullopt;
  } catch (...) {
    return foundation::errorFromCurrentException();
  }
}

}  // namespace detail

template <class Transform>
foundation::Result<AlertsList> AlertsList::compactMap(Transform&& transform) const& {
  Storage mapped;
  mapped.reserve(alerts_.size());
  for (const auto& alert : alerts_) {
    if (auto error = detail::appendMapped(transform, static_cast<const Alert&>(*alert), mapped)) {
      return std::move(*error);
    }
  }
  return sortedList(std::move(mapped));
}

template <class Transform>
foundation::Result<AlertsList> AlertsList::compactMap(Transform&& transform) && {
  Storage mapped;
  mapped.reserve(alerts_.size());
  std::optional<foundation::Error> error;
  for (auto& alert : alerts_) {
    if (alert.use_count() == 1) {
      error = detail::appendMapped(transform, std::move(*alert), mapped);
      // Freed as soon as it is handed over, so old and new records are never all held at once.
      alert.reset();
    } else {
      error = detail::appendMapped(transform, static_cast<const Alert&>(*alert), mapped);
    }
    if (error) break;
  }
  // The alerts were handed over.
  removeAll();
  if (error) return std::move(*error);
  return sortedList(std::move(mapped));
}

}  // namespace lx::coremodel
