#pragma once

// AlertFilter: a yes-or-no test over an alert of any kind. AndAlertFilter combines tests, tried
// in order and stopping at the first that does not match; its list is written with
// AlertFilterBuilder::buildBlock.
//
// An implementation overrides matches(const SomeAlert&); the overloads for the three records
// wrap the record in its case and call it (an implementation that wants them at its own call
// sites adds `using AlertFilter::matches;`).
//
//   AndAlertFilter both([] { return AlertFilterBuilder::buildBlock(IsInline(), ByOutcome(outcome)); });
//   both.matches(alert);

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXCoreModel/Capi/SomeAlert.h"

namespace lx::coremodel {

class AlertFilter {
 public:
  virtual ~AlertFilter() = default;

  [[nodiscard]] virtual bool matches(const SomeAlert& alert) const = 0;

  [[nodiscard]] bool matches(const Alert& alert) const { return matches(SomeAlert(alert)); }
  [[nodiscard]] bool matches(const HiddenAlert& alert) const { return matches(SomeAlert(alert)); }
  [[nodiscard]] bool matches(const InformationalAlert& alert) const { return matches(SomeAlert(alert)); }
};

// Builds the list argument of AndAlertFilter; holds no values of its own.
struct AlertFilterBuilder {
  AlertFilterBuilder() = delete;

  // The filters as a list, unchanged and in the order written. Each argument is a filter value
  // (copied) or a shared pointer to one.
  template <class... Filters>
  [[nodiscard]] static std::vector<std::shared_ptr<const AlertFilter>> buildBlock(Filters&&... filters) {
    std::vector<std::shared_ptr<const AlertFilter>> list;
    list.reserve(sizeof...(Filters));
    (list.push_back(element(std::forward<Filters>(filters))), ...);
    return list;
  }

 private:
  template <class F>
  static std::shared_ptr<const AlertFilter> element(F&& filter) {
    using Value = std::remove_cvref_t<F>;
    if constexpr (std::derived_from<Value, AlertFilter>) {
      return std::make_shared<const Value>(std::forward<F>(filter));
    } else {
      return std::shared_ptr<const AlertFilter>(std::forward<F>(filter));
    }
  }
};

// All of its filters match; true for none.
class AndAlertFilter final : public AlertFilter {
 public:
  using Filters = std::vector<std::shared_ptr<const AlertFilter>>;

  // Calls `build` once and keeps its list.
  explicit AndAlertFilter(const std::function<Filters()>& build) : filters_(build()) {}

  using AlertFilter::matches;
  [[nodiscard]] bool matches(const SomeAlert& alert) const override {
    for (const auto& filter : filters_) {
      if (!filter->matches(alert)) return false;
    }
    return true;
  }

  [[nodiscard]] const Filters& filters() const { return filters_; }

 private:
  Filters filters_;
};

}  // namespace lx::coremodel
