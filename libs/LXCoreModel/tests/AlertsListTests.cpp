#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXFoundation/Logging/MemoryLogSender.h"
#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/AlertsList/AlertFilter.h"
#include "LXCoreModel/Capi/AlertsList/AlertsList.h"
#include "LXCoreModel/Capi/HiddenAlert.h"
#include "LXCoreModel/Capi/InformationalAlert.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coremodel {

// Reaches the storage to break its invariant, as only a fault could.
struct AlertsListTestAccess {
  static void forgetAlertsKeepingIDs(AlertsList& list) { list.alerts_.clear(); }
};

namespace {

using foundation::Logger;
using foundation::LogLevel;
using Offset = foundation::UTF16Offset;

const Alert& templateAlert() {
  static const Alert alert = Alert::decode(nlohmann::json::parse(R"({
    "id": 1, "rev": 0, "begin": 0, "end": 1, "highlightBegin": 0, "highlightEnd": 1,
    "transformJson": {"context": {"s": 0, "e": 1}, "highlights": []},
    "text": "a", "highlightText": "a", "group": "Spelling", "title": "t", "details": "", "examples": "",
    "explanation": "", "replacements": [], "free": true, "extra_properties": {},
    "cardLayout": {"group": "Spelling"}, "category": "c", "categoryHuman": "C", "minicardTitle": ""
  })")).get();
  return alert;
}

Alert makeAlert(std::int64_t id, std::int64_t begin, std::int64_t end, std::int64_t priority = 0,
                std::optional<MuteType> muted = std::nullopt) {
  Alert alert = templateAlert();
  alert.id = id;
  alert.begin = Offset(begin);
  alert.end = Offset(end);
  alert.extraProperties.priority = priority;
  alert.muted = std::move(muted);
  return alert;
}

// (id, begin) of every stored alert, in order.
std::vector<std::pair<std::int64_t, std::int64_t>> contents(const AlertsList& list) {
  std::vector<std::pair<std::int64_t, std::int64_t>> result;
  for (const Alert& alert : list) result.emplace_back(alert.id, alert.begin.rawValue());
  return result;
}

using Contents = std::vector<std::pair<std::int64_t, std::int64_t>>;

void expectConsistent(const AlertsList& list) {
  std::unordered_set<std::int64_t> ids;
  for (const Alert& alert : list) ids.insert(alert.id);
  EXPECT_EQ(list.storedAlertIDs(), ids);
  for (std::size_t i = 1; i < list.count(); ++i) EXPECT_FALSE(list[i].begin < list[i - 1].begin);
}

class AlertsListTest : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::MemoryLogSender> recorder_ = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  foundation::ScopedLogSender installed_{recorder_};
};

TEST_F(AlertsListTest, InsertKeepsAlertsSortedByBeginAndRecordsTheirIDs) {
  AlertsList list;
  for (auto [id, begin] : {std::pair{1, 30}, {2, 10}, {3, 20}, {4, 0}, {5, 40}}) list.insert(makeAlert(id, begin, begin + 2));
  EXPECT_EQ(contents(list), (Contents{{4, 0}, {2, 10}, {3, 20}, {1, 30}, {5, 40}}));
  expectConsistent(list);
  EXPECT_EQ(list.startIndex(), 0u);
  EXPECT_EQ(list.endIndex(), 5u);
  EXPECT_EQ(list[2].id, 3);
  EXPECT_FALSE(list.isEmpty());
  EXPECT_EQ(std::distance(list.begin() + 1, list.end()), 4);
}

TEST_F(AlertsListTest, MutedAlertsAreNeverStored) {
  AlertsList list;
  list.insert(makeAlert(1, 0, 2, 0, MuteType::mutedByUser()));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(list.storedAlertIDs().empty());

  // NOT_MUTED is no mute state.
  list.insert(makeAlert(2, 0, 2, 0, MuteType::notMuted()));
  EXPECT_EQ(contents(list), (Contents{{2, 0}}));

  // A muted update of a stored alert removes it, whatever its priority.
  list.insert(makeAlert(2, 5, 7, -10, MuteType::mutedBySnippet()));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(list.storedAlertIDs().empty());
}

TEST_F(AlertsListTest, UpdatesOfAStoredIDNeedAStrictlyHigherPriority) {
  struct Case {
    const char* name;
    Alert update;
    Contents expected;
    std::int64_t storedPriority;
  };
  // Stored: id 1 at 10 (priority 5), id 2 at 20.
  const Case cases[] = {
      // Equal priority: dropped even though the range differs.
      {"equal priority, other range", makeAlert(1, 30, 35, 5), {{1, 10}, {2, 20}}, 5},
      {"lower priority", makeAlert(1, 10, 12, 4), {{1, 10}, {2, 20}}, 5},
      // Same begin: replaced in place.
      {"higher priority, same begin", makeAlert(1, 10, 15, 6), {{1, 10}, {2, 20}}, 6},
      // Other begin: moved to its sorted place.
      {"higher priority, later begin", makeAlert(1, 25, 27, 6), {{2, 20}, {1, 25}}, 6},
      // Ahead of an equivalent element.
      {"higher priority, begin of another", makeAlert(1, 20, 29, 6), {{1, 20}, {2, 20}}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlertsList list;
    list.insert(makeAlert(1, 10, 12, 5));
    list.insert(makeAlert(2, 20, 22));
    list.insert(c.update);
    EXPECT_EQ(contents(list), c.expected);
    expectConsistent(list);
    const auto stored = std::find_if(list.begin(), list.end(), [](const Alert& a) { return a.id == 1; });
    ASSERT_NE(stored, list.end());
    EXPECT_EQ(stored->extraProperties.priority, c.storedPriority);
  }
  EXPECT_TRUE(recorder_->entries().empty());
}

TEST_F(AlertsListTest, AlertsAtTheSamePlaceAreResolvedByPriority) {
  // Same begin and end, different ids: the higher priority stays, the other's id is dropped.
  AlertsList list;
  list.insert(makeAlert(1, 10, 12, 1));
  list.insert(makeAlert(2, 10, 12, 3));
  EXPECT_EQ(contents(list), (Contents{{2, 10}}));
  EXPECT_EQ(list.storedAlertIDs(), (std::unordered_set<std::int64_t>{2}));
  list.insert(makeAlert(3, 10, 12, 3));  // equal priority: the first one stays
  list.insert(makeAlert(4, 10, 12, 0));
  EXPECT_EQ(contents(list), (Contents{{2, 10}}));
  expectConsistent(list);

  // Same begin, different end: both kept, the later one ahead of the earlier.
  list.insert(makeAlert(5, 10, 14, 0));
  EXPECT_EQ(contents(list), (Contents{{5, 10}, {2, 10}}));
  expectConsistent(list);
}

TEST_F(AlertsListTest, RemoveByIdentifier) {
  AlertsList list;
  list.insert(makeAlert(1, 10, 12));
  list.insert(makeAlert(2, 20, 22));
  const auto removed = list.remove(1);
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->id, 1);
  EXPECT_EQ(contents(list), (Contents{{2, 20}}));
  expectConsistent(list);

  EXPECT_FALSE(list.remove(1).has_value());
  EXPECT_FALSE(list.remove(99).has_value());
  EXPECT_TRUE(recorder_->entries().empty());

  list.removeAll();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(list.storedAlertIDs().empty());
  list.insert(makeAlert(3, 5, 6));
  EXPECT_EQ(contents(list), (Contents{{3, 5}}));
}

TEST_F(AlertsListTest, AnIDWithoutItsAlertIsLoggedAndTreatedAsNew) {
  AlertsList list;
  list.insert(makeAlert(1, 10, 12));
  AlertsListTestAccess::forgetAlertsKeepingIDs(list);

  EXPECT_FALSE(list.remove(1).has_value());
  EXPECT_TRUE(list.storedAlertIDs().contains(1));

  list.insert(makeAlert(1, 20, 22));
  EXPECT_EQ(contents(list), (Contents{{1, 20}}));

  const auto entries = recorder_->entries();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.name, "CAPI");
    EXPECT_EQ(entry.message,
              "Alerts storage integrity error. Set of IDs contained value from Alert that is not in the backing store");
  }
  EXPECT_EQ(entries[0].function, "remove(memberWithID:)");
  EXPECT_EQ(entries[1].function, "insert(_:)");
}

TEST_F(AlertsListTest, SortedInitializerKeepsOrderAndDropsMutedAlerts) {
  const AlertsList list({makeAlert(3, 30, 31), makeAlert(1, 10, 11, 0, MuteType::mutedByUser()), makeAlert(2, 5, 6)},
                        AlertsList::byBegin);
  // Not sorted again.
  EXPECT_EQ(contents(list), (Contents{{3, 30}, {2, 5}}));
  EXPECT_EQ(list.storedAlertIDs(), (std::unordered_set<std::int64_t>{2, 3}));
}

TEST_F(AlertsListTest, CustomOrdering) {
  AlertsList list([](const Alert& a, const Alert& b) { return a.end > b.end; });
  list.insert(makeAlert(1, 0, 5));
  list.insert(makeAlert(2, 3, 9));
  list.insert(makeAlert(3, 1, 7));
  EXPECT_EQ(contents(list), (Contents{{2, 3}, {3, 1}, {1, 0}}));
}

TEST_F(AlertsListTest, FilterKeepsOrderAndPassesErrorsOn) {
  AlertsList list;
  for (int id = 1; id <= 4; ++id) list.insert(makeAlert(id, id * 10, id * 10 + 1));

  const auto all = list.filter([](const Alert&) { return true; });
  ASSERT_TRUE(all.isSuccess());
  EXPECT_EQ(all.get(), list);

  const auto even = list.filter([](const Alert& a) { return a.id % 2 == 0; });
  EXPECT_EQ(contents(even.get()), (Contents{{2, 20}, {4, 40}}));
  EXPECT_EQ(even.get().storedAlertIDs(), (std::unordered_set<std::int64_t>{2, 4}));

  int calls = 0;
  const auto failed = list.filter([&](const Alert& a) -> foundation::Result<bool> {
    ++calls;
    if (a.id == 2) return foundation::GenericError("refused");
    return true;
  });
  EXPECT_TRUE(failed.isFailure());
  EXPECT_EQ(calls, 2);

  const auto thrown = list.filter([](const Alert&) -> bool { throw foundation::Error(foundation::GenericError("x")); });
  EXPECT_TRUE(thrown.isFailure());
}

TEST_F(AlertsListTest, CompactMapMovesDropsAndResorts) {
  AlertsList list;
  for (int id = 1; id <= 4; ++id) list.insert(makeAlert(id, id * 10, id * 10 + 1));
  const auto mapped = list.compactMap([](const Alert& a) -> std::optional<Alert> {
    Alert moved = a;
    switch (a.id) {
      case 1: moved.begin = Offset(35); break;                // moves behind 3
      case 2: return std::nullopt;                            // dropped
      case 3: moved.muted = MuteType::mutedByUser(); break;   // muted: dropped
      case 4: moved.id = 1; moved.begin = Offset(35); break;  // same id and place as 1: kept
    }
    return moved;
  });
  ASSERT_TRUE(mapped.isSuccess());
  // The stable sort keeps the two alerts at 35 in their former order.
  EXPECT_EQ(contents(mapped.get()), (Contents{{1, 35}, {1, 35}}));
  EXPECT_EQ(mapped.get()[1].end, Offset(41));
  EXPECT_EQ(mapped.get().storedAlertIDs(), (std::unordered_set<std::int64_t>{1}));

  const auto failed = list.compactMap([](const Alert& a) -> foundation::Result<std::optional<Alert>> {
    if (a.id == 3) return foundation::GenericError("refused");
    return std::optional<Alert>(a);
  });
  EXPECT_TRUE(failed.isFailure());
  // The list itself is unchanged by either.
  EXPECT_EQ(contents(list), (Contents{{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
}

TEST_F(AlertsListTest, CompactMapOfAListAboutToBeReplacedHandsItsAlertsOver) {
  AlertsList list;
  for (int id = 1; id <= 3; ++id) list.insert(makeAlert(id, id * 10, id * 10 + 1));
  const AlertsList shared = list;  // shares its alerts: they must not be taken from it
  AlertsList owned(list.alerts(), AlertsList::byBegin);

  const auto shift = [](Alert alert) -> std::optional<Alert> {
    if (alert.id == 2) return std::nullopt;
    alert.begin = Offset(50 - alert.begin.rawValue());
    return alert;
  };
  const AlertsList fromShared = std::move(list).compactMap(shift).get();
  const AlertsList fromOwned = std::move(owned).compactMap(shift).get();
  EXPECT_EQ(contents(fromShared), (Contents{{3, 20}, {1, 40}}));
  EXPECT_EQ(fromOwned, fromShared);
  EXPECT_EQ(contents(shared), (Contents{{1, 10}, {2, 20}, {3, 30}}));
  EXPECT_TRUE(owned.isEmpty());  // NOLINT: left empty by design

  // A failure leaves the moved-from list empty and usable.
  AlertsList failing(shared.alerts(), AlertsList::byBegin);
  const auto failed = std::move(failing).compactMap([](Alert alert) -> foundation::Result<std::optional<Alert>> {
    if (alert.id == 2) return foundation::GenericError("refused");
    return std::optional<Alert>(std::move(alert));
  });
  EXPECT_TRUE(failed.isFailure());
  EXPECT_TRUE(failing.isEmpty());  // NOLINT
  failing.insert(makeAlert(9, 1, 2));
  EXPECT_EQ(contents(failing), (Contents{{9, 1}}));
}

TEST_F(AlertsListTest, MappedListsMapRemoveAndShareLikeAnyOther) {
  AlertsList list;
  for (int id = 1; id <= 3; ++id) list.insert(makeAlert(id, id * 10, id * 10 + 1));
  const auto later = [](Alert alert) -> std::optional<Alert> {
    alert.begin += Offset(1);
    return alert;
  };
  AlertsList once = std::move(list).compactMap(later).get();
  const AlertsList kept = once;  // shares the mapped alerts
  AlertsList twice = std::move(once).compactMap(later).get();
  EXPECT_EQ(contents(twice), (Contents{{1, 12}, {2, 22}, {3, 32}}));
  EXPECT_EQ(contents(kept), (Contents{{1, 11}, {2, 21}, {3, 31}}));

  const std::optional<Alert> removed = twice.remove(2);
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->begin, Offset(22));
  EXPECT_EQ(contents(twice), (Contents{{1, 12}, {3, 32}}));
  twice.insert(makeAlert(4, 5, 6));
  EXPECT_EQ(contents(twice), (Contents{{4, 5}, {1, 12}, {3, 32}}));
  EXPECT_EQ(contents(kept), (Contents{{1, 11}, {2, 21}, {3, 31}}));
}

TEST_F(AlertsListTest, CopiesAreIndependentAndEqualityComparesAlertsOnly) {
  AlertsList list;
  list.insert(makeAlert(1, 10, 11));
  AlertsList copy = list;
  copy.insert(makeAlert(2, 20, 21));
  EXPECT_EQ(list.count(), 1u);
  EXPECT_NE(list, copy);
  // Removing from the copy leaves the shared alert whole in the original.
  EXPECT_EQ(copy.remove(1), makeAlert(1, 10, 11));
  EXPECT_EQ(list[0], makeAlert(1, 10, 11));

  // Another ordering, same alerts: equal.
  AlertsList other([](const Alert& a, const Alert& b) { return a.id < b.id; });
  other.insert(makeAlert(1, 10, 11));
  EXPECT_EQ(list, other);

  Alert changed = makeAlert(1, 10, 11);
  changed.rev = 9;
  EXPECT_NE(list, AlertsList({changed}, AlertsList::byBegin));
}

// --- filters

struct IDIsEven final : AlertFilter {
  using AlertFilter::matches;
  bool matches(const SomeAlert& alert) const override { return alert.id() % 2 == 0; }
};

struct CountingFilter final : AlertFilter {
  using AlertFilter::matches;
  explicit CountingFilter(bool answer, int* calls) : answer(answer), calls(calls) {}
  bool matches(const SomeAlert&) const override {
    ++*calls;
    return answer;
  }
  bool answer;
  int* calls;
};

TEST(AlertFilterTest, AndFilterTriesFiltersInOrderAndStopsAtTheFirstMiss) {
  const Alert even = makeAlert(2, 0, 1);
  const Alert odd = makeAlert(3, 0, 1);

  EXPECT_TRUE(AndAlertFilter([] { return AlertFilterBuilder::buildBlock(); }).matches(odd));

  int calls = 0;
  const AndAlertFilter filter(
      [&] { return AlertFilterBuilder::buildBlock(IDIsEven(), CountingFilter(true, &calls)); });
  EXPECT_EQ(filter.filters().size(), 2u);
  EXPECT_TRUE(filter.matches(even));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(filter.matches(odd));
  EXPECT_EQ(calls, 1);

  // The record overloads wrap the record in its case.
  struct OnlyHidden final : AlertFilter {
    using AlertFilter::matches;
    bool matches(const SomeAlert& alert) const override { return alert.kind() == SomeAlert::Kind::hiddenAlert; }
  };
  EXPECT_FALSE(OnlyHidden().matches(even));
  nlohmann::json hiddenMessage = nlohmann::json::parse(R"({
    "id": 4, "rev": 0, "begin": 0, "end": 1, "highlightBegin": 0, "highlightEnd": 1, "text": "a",
    "highlightText": "a", "group": "g", "title": "t", "minicardTitle": "m", "replacements": [],
    "cardLayout": {"group": "g"}, "pname": "Style/PassiveVoice", "categoryHuman": "c",
    "transformJson": {"context": {"s": 0, "e": 1}, "highlights": []}, "extra_properties": {}
  })");
  EXPECT_TRUE(OnlyHidden().matches(HiddenAlert::decode(hiddenMessage).get()));
}

}  // namespace
}  // namespace lx::coremodel
