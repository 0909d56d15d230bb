#include "LXServices/DeltaRenderUtils.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "LXFoundation/Tasks/Protected.h"

namespace lx::services::DeltaRenderUtils {

using delta::Attributes;

namespace {

// a and b are equal lists; a nested list's parent matches when it is the pair being compared
// one level up (parentA/parentB), else only by identity.
bool listsEqual(const ListInfo& a, const ListInfo& b, const ListInfo* parentA, const ListInfo* parentB) {
  if (&a == &b) return true;
  if (a.indent() != b.indent() || a.items().count() != b.items().count()) return false;
  const ListInfo* ownParentA = a.parentList().get();
  const ListInfo* ownParentB = b.parentList().get();
  const bool parentsMatch = ownParentA == ownParentB || (ownParentA == parentA && ownParentB == parentB);
  if (!parentsMatch) return false;
  auto iteratorA = a.items().makeIterator();
  auto iteratorB = b.items().makeIterator();
  while (auto itemA = iteratorA.next()) {
    auto itemB = iteratorB.next();
    if (!itemB || itemA->type != itemB->type) return false;
    if (!itemA->nestedList || !itemB->nestedList) {
      if (itemA->nestedList || itemB->nestedList) return false;
      continue;
    }
    if (!listsEqual(*itemA->nestedList, *itemB->nestedList, &a, &b)) return false;
  }
  return true;
}

bool optionalListsEqual(const std::shared_ptr<ListInfo>& a, const std::shared_ptr<ListInfo>& b) {
  if (!a || !b) return !a && !b;
  return listsEqual(*a, *b, nullptr, nullptr);
}

foundation::Protected<RenderInfo>& emptyRenderInfo() {
  static auto* value = new foundation::Protected<RenderInfo>(RenderInfo{});
  return *value;
}

// The event of a line from the attributes of its break (none when it has none).
LineParsingEvent classify(const std::optional<Attributes>& attributes) {
  if (!attributes) return LineParsingEvent::body(Attributes());
  if (const auto type = attributes->list()) return LineParsingEvent::list(*type, *attributes);
  const auto level = attributes->header();
  if (!level || *level <= 0) return LineParsingEvent::body(*attributes);
  return LineParsingEvent::header(*level, *attributes);
}

}  // namespace

bool operator==(const ListItemInfo& a, const ListItemInfo& b) {
  return a.type == b.type && optionalListsEqual(a.nestedList, b.nestedList);
}

bool operator==(const LineType::ListItem& a, const LineType::ListItem& b) {
  return a.indexInList == b.indexInList && optionalListsEqual(a.info, b.info);
}

bool operator==(const ListInfo& a, const ListInfo& b) { return listsEqual(a, b, nullptr, nullptr); }

ListInfo::ListInfo(std::int64_t indent, const std::shared_ptr<ListInfo>& parentList)
    : indent_(indent), parentList_(parentList) {}

std::optional<ListType> ListInfo::type() const {
  const auto first = items_.firstValue();
  return first ? first->type : std::nullopt;
}

void ListInfo::append(const std::shared_ptr<ListInfo>& self, const std::shared_ptr<ListInfo>& nested,
                      std::optional<ListType> ofType) {
  nested->parentList_ = self;
  const auto removed = self->items_.removeValue(self->items_.count() - 1);
  self->items_.append(ListItemInfo{removed ? removed->type : ofType, nested});
}

RenderInfo RenderInfo::empty() { return emptyRenderInfo().wrappedValue(); }

void RenderInfo::setEmpty(RenderInfo value) { emptyRenderInfo().setWrappedValue(std::move(value)); }

std::int64_t clampedIndent(const Attributes& attributes) {
  return std::clamp<std::int64_t>(attributes.indent().value_or(0), 0, maxIndent);
}

void LineParsingStateMachine::handle(const Event& event) {
  const auto* current = std::get_if<State::List>(&state_.value());
  std::visit(
      [&](const auto& payload) {
        using Payload = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<Payload, Event::Header>) {
          transition(State::header(payload.level, payload.attributes));
        } else if constexpr (std::is_same_v<Payload, Event::Body>) {
          transition(State::body(payload.attributes));
        } else if (current) {
          appendListLine(payload.type, payload.attributes, current->info);
        } else {
          auto list = std::make_shared<ListInfo>(clampedIndent(payload.attributes), nullptr);
          list->items().append(ListItemInfo{payload.type, nullptr});
          transition(State::list(std::move(list), payload.attributes));
        }
      },
      event.value());
}

void LineParsingStateMachine::appendListLine(ListType type, const Attributes& attributes, std::shared_ptr<ListInfo> list) {
  const std::int64_t indent = clampedIndent(attributes);
  // Shallower: climb to the list at this indent, or start a fresh one at the top.
  while (indent < list->indent()) {
    auto parent = list->parentList();
    if (!parent) {
      list = std::make_shared<ListInfo>(indent, nullptr);
      break;
    }
    list = std::move(parent);
  }
  // Deeper: one list per skipped level, each hung under the previous level's last item.
  while (list->indent() < indent) {
    auto deeper = std::make_shared<ListInfo>(list->indent() + 1, nullptr);
    ListInfo::append(list, deeper, std::nullopt);
    list = std::move(deeper);
  }
  const auto first = list->items().firstValue();
  if (first && first->type == type) {
    list->items().append(ListItemInfo{type, nullptr});
    transition(State::list(std::move(list), attributes));
    return;
  }
  auto fresh = std::make_shared<ListInfo>(indent, nullptr);
  fresh->items().append(ListItemInfo{type, nullptr});
  if (auto parent = list->parentList()) ListInfo::append(parent, fresh, type);
  transition(State::list(std::move(fresh), attributes));
}

void LineParsingStateMachine::transition(State to) {
  state_ = std::move(to);
  if (auto observer = observer_.lock()) observer->didTransition(state_);
}

void LineParsingStateMachineObserver::didTransition(const LineParsingState& to) {
  const bool recorded = std::visit(
      [&](const auto& payload) {
        using Payload = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<Payload, LineParsingState::Initial>) {
          return false;
        } else {
          LineInfo line;
          line.indent = clampedIndent(payload.attributes);
          line.attributes = payload.attributes;
          if constexpr (std::is_same_v<Payload, LineParsingState::Header>) {
            line.lineType = LineType::heading(payload.level);
          } else if constexpr (std::is_same_v<Payload, LineParsingState::List>) {
            line.lineType = LineType::listItem(payload.info, payload.info->items().count());
          }
          linesInfo.emplace_hint(linesInfo.end(), lineIndex, std::move(line));
          return true;
        }
      },
      to.value());
  (void)recorded;
  ++lineIndex;
}

RenderInfo buildRenderInfo(const delta::Delta& document) {
  if (document.operations().empty()) return RenderInfo::empty();
  LineParsingStateMachine machine;
  auto observer = std::make_shared<LineParsingStateMachineObserver>();
  machine.setObserver(observer);
  std::optional<std::int64_t> lastIndex;
  (void)document.eachLine(delta::Delta::defaultLineSeparator,
                          [&](std::int64_t index, const delta::Delta&, const std::optional<Attributes>& attributes) {
                            machine.handle(classify(attributes));
                            lastIndex = index;
                            return true;
                          });
  if (!lastIndex) return RenderInfo{{}, foundation::Range<std::int64_t>(0, 0)};
  return RenderInfo{std::move(observer->linesInfo), foundation::Range<std::int64_t>(0, *lastIndex + 1)};
}

}  // namespace lx::services::DeltaRenderUtils
