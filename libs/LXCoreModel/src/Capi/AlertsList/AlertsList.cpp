#include "LXCoreModel/Capi/AlertsList/AlertsList.h"

#include "LXFoundation/Logging/LogPlace.h"

namespace lx::coremodel {

namespace {
constexpr std::string_view kFile = "Capi/AlertsList/AlertsList";
constexpr const char* kIntegrityError =
    "Alerts storage integrity error. Set of IDs contained value from Alert that is not in the backing store";
}  // namespace

AlertsList::AlertsList() : AlertsList(Ordering(&AlertsList::byBegin)) {}

AlertsList::AlertsList(Ordering areInIncreasingOrder)
    : areInIncreasingOrder_(std::move(areInIncreasingOrder)), logger_(foundation::Logger::Name::capi()) {}

AlertsList::AlertsList(std::vector<Alert> sorted, Ordering areInIncreasingOrder)
    : AlertsList(std::move(areInIncreasingOrder)) {
  alerts_.reserve(sorted.size());
  storedAlertIDs_.reserve(sorted.size());
  for (auto& alert : sorted) {
    if (alert.isMuted()) continue;
    storedAlertIDs_.insert(alert.id);
    alerts_.push_back(std::make_shared<Alert>(std::move(alert)));
  }
}

AlertsList::AlertsList(Storage sorted, Ordering areInIncreasingOrder) : AlertsList(std::move(areInIncreasingOrder)) {
  alerts_.reserve(sorted.size());
  storedAlertIDs_.reserve(sorted.size());
  for (auto& alert : sorted) {
    if (alert->isMuted()) continue;
    storedAlertIDs_.insert(alert->id);
    alerts_.push_back(std::move(alert));
  }
}

AlertsList AlertsList::sortedList(Storage mapped) const {
  const auto before = [this](const std::shared_ptr<Alert>& a, const std::shared_ptr<Alert>& b) {
    return areInIncreasingOrder_(*a, *b);
  };
  if (!std::is_sorted(mapped.begin(), mapped.end(), before)) std::stable_sort(mapped.begin(), mapped.end(), before);
  return AlertsList(std::move(mapped), areInIncreasingOrder_);
}

AlertsList::Position AlertsList::position(const Alert& alert) const {
  std::size_t low = 0;
  std::size_t high = alerts_.size();
  while (low != high) {
    const std::size_t mid = low + (high - low) / 2;
    const Alert& atMid = *alerts_[mid];
    if (areInIncreasingOrder_(alert, atMid)) {
      high = mid;
    } else if (!areInIncreasingOrder_(atMid, alert)) {
      return {mid, SearchResult::equivalentElementFound};
    } else {
      low = mid + 1;
    }
  }
  return {low, SearchResult::insertionPoint};
}

std::optional<std::size_t> AlertsList::indexOfID(std::int64_t id) const {
  for (std::size_t index = 0; index < alerts_.size(); ++index) {
    if (alerts_[index]->id == id) return index;
  }
  return std::nullopt;
}

void AlertsList::logIntegrityError(const char* function) const {
  foundation::logAt(logger_, foundation::LogLevel::error, {kFile, function, __LINE__}, kIntegrityError);
}

void AlertsList::insert(Alert alert) {
  if (storedAlertIDs_.contains(alert.id)) {
    if (const auto found = indexOfID(alert.id)) {
      const std::size_t index = *found;
      const Alert& old = *alerts_[index];
      if (alert.isMuted()) {
        alerts_.erase(alerts_.begin() + static_cast<std::ptrdiff_t>(index));
        storedAlertIDs_.erase(alert.id);
        return;
      }
      // Only a strictly higher priority updates a stored alert.
      if (!alert.isPriorityHigherThan(old)) return;
      if (!areInIncreasingOrder_(old, alert) && !areInIncreasingOrder_(alert, old)) {
        alerts_[index] = std::make_shared<Alert>(std::move(alert));
        return;
      }
      alerts_.erase(alerts_.begin() + static_cast<std::ptrdiff_t>(index));
      const Position place = position(alert);
      alerts_.insert(alerts_.begin() + static_cast<std::ptrdiff_t>(place.index),
                     std::make_shared<Alert>(std::move(alert)));
      return;
    }
    logIntegrityError("insert(_:)");
  }
  if (alert.isMuted()) return;
  insertNew(std::make_shared<Alert>(std::move(alert)));
}

void AlertsList::insertNew(std::shared_ptr<Alert> alert) {
  const Position place = position(*alert);
  const auto at = alerts_.begin() + static_cast<std::ptrdiff_t>(place.index);
  if (place.result == SearchResult::insertionPoint) {
    storedAlertIDs_.insert(alert->id);
    alerts_.insert(at, std::move(alert));
    return;
  }
  const Alert& equivalent = **at;
  if (equivalent.id == alert->id || (equivalent.begin == alert->begin && equivalent.end == alert->end)) {
    if (!alert->isPriorityHigherThan(equivalent)) return;
    storedAlertIDs_.erase(equivalent.id);
    storedAlertIDs_.insert(alert->id);
    *at = std::move(alert);
    return;
  }
  storedAlertIDs_.insert(alert->id);
  alerts_.insert(at, std::move(alert));
}

std::optional<Alert> AlertsList::remove(std::int64_t memberWithID) {
  if (!storedAlertIDs_.contains(memberWithID)) return std::nullopt;
  const auto found = indexOfID(memberWithID);
  if (!found) {
    logIntegrityError("remove(memberWithID:)");
    return std::nullopt;
  }
  const auto at = alerts_.begin() + static_cast<std::ptrdiff_t>(*found);
  // Moved out unless a copy of this list still shares it.
  Alert removed = at->use_count() == 1 ? std::move(**at) : **at;
  storedAlertIDs_.erase(memberWithID);
  alerts_.erase(at);
  return removed;
}

void AlertsList::removeAll() {
  alerts_.clear();
  storedAlertIDs_.clear();
}

bool operator==(const AlertsList& first, const AlertsList& second) {
  if (first.alerts_.size() != second.alerts_.size()) return false;
  for (std::size_t index = 0; index < first.alerts_.size(); ++index) {
    const auto& a = first.alerts_[index];
    const auto& b = second.alerts_[index];
    if (a != b && !(*a == *b)) return false;
  }
  return true;
}

}  // namespace lx::coremodel
