#pragma once

// DeltaRenderUtils: per-line render information of a rich-text document delta: what kind of
// line each line is (heading, list item, body) and, for list items, the list they belong to,
// how deep that list is nested and the item's position in it.
//
// Guarantees:
// - buildRenderInfo() is pure and total: any delta gives a render info; each call builds its
//   own machine, observer and list tree. Line indexes count from 0 in document order and
//   every line from 0 to the last has its entry.
// - Lists are live shared objects: a line built early refers to the same ListInfo that later
//   lines extend, so after the build `info->items` holds every item of that list while
//   `indexInList` is the line's own position (from 1). Items own their nested lists; a list
//   refers to its parent weakly.
// - Indents are clamped to 0...maxIndent before anything is built, so a document with an
//   indent of 10^9 (or a negative one) makes at most maxIndent + 1 levels of lists; the
//   recorded LineInfo indent is the clamped one, the attributes are kept as received.
// - Values compare by value, except that a list's parent takes part by identity (else the
//   comparison would walk from parent to child and back for ever); when two lists are
//   compared, their items' nested lists count their parents as matching when those are the
//   two lists being compared.
// - No locking: one thread at a time uses a render info.
//
//   Delta doc;
//   doc.insert(u"a\n", Attributes{Attribute::list(ListType::ordered)});
//   doc.insert(u"b\n", Attributes{Attribute::list(ListType::ordered)});
//   auto info = DeltaRenderUtils::buildRenderInfo(doc);
//   // info.lines[1].lineType: listItem(info: <list of 2 items>, indexInList: 2)

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXUtils/Collections/LinkedList.h"
#include "RichDelta/Attributes.h"
#include "RichDelta/Delta.h"

namespace lx::services::DeltaRenderUtils {

using ListType = delta::Attributes::ListType;

// Deepest list level that a document can make; deeper (and negative) indents are clamped.
inline constexpr std::int64_t maxIndent = 16;

class ListInfo;

// One item of a list: its own type (none for an item that only holds a deeper list) and the
// list nested under it.
struct ListItemInfo {
  std::optional<ListType> type;
  std::shared_ptr<ListInfo> nestedList;

  friend bool operator==(const ListItemInfo& a, const ListItemInfo& b);
};

// A list at one nesting level. Held by shared_ptr: identity matters.
class ListInfo {
 public:
  // A list with no items.
  ListInfo(std::int64_t indent, const std::shared_ptr<ListInfo>& parentList);
  ListInfo(const ListInfo&) = delete;
  ListInfo& operator=(const ListInfo&) = delete;

  [[nodiscard]] std::int64_t indent() const { return indent_; }
  // The list this one is nested in, or null (also once the parent has been released).
  [[nodiscard]] std::shared_ptr<ListInfo> parentList() const { return parentList_.lock(); }
  [[nodiscard]] const utils::LinkedList<ListItemInfo>& items() const { return items_; }
  [[nodiscard]] utils::LinkedList<ListItemInfo>& items() { return items_; }
  // The type of the first item; none when there is none or it has none.
  [[nodiscard]] std::optional<ListType> type() const;

  // Hangs `nested` under this list's last item, which keeps its own type (`ofType` when this
  // list has no items) and drops whatever list it held before; `nested`'s parent becomes
  // `self`, which must be this list.
  //   [ordered] + nested L  ->  [ordered -> L]
  static void append(const std::shared_ptr<ListInfo>& self, const std::shared_ptr<ListInfo>& nested,
                     std::optional<ListType> ofType);

  friend bool operator==(const ListInfo& a, const ListInfo& b);

 private:
  std::int64_t indent_;
  std::weak_ptr<ListInfo> parentList_;
  utils::LinkedList<ListItemInfo> items_;
};

// What kind of line a line is.
class LineType {
 public:
  struct Heading {
    std::int64_t level = 0;
    friend bool operator==(const Heading&, const Heading&) = default;
  };
  struct ListItem {
    std::shared_ptr<ListInfo> info;  // never null
    std::int64_t indexInList = 0;    // from 1
    friend bool operator==(const ListItem& a, const ListItem& b);
  };
  struct Body {
    friend bool operator==(const Body&, const Body&) = default;
  };

  [[nodiscard]] static LineType heading(std::int64_t level) { return LineType(Heading{level}); }
  [[nodiscard]] static LineType listItem(std::shared_ptr<ListInfo> info, std::int64_t indexInList) {
    return LineType(ListItem{std::move(info), indexInList});
  }
  [[nodiscard]] static LineType body() { return LineType(Body{}); }

  // The case's payload, or null for another case.
  [[nodiscard]] const Heading* asHeading() const { return std::get_if<Heading>(&value_); }
  [[nodiscard]] const ListItem* asListItem() const { return std::get_if<ListItem>(&value_); }
  [[nodiscard]] bool isBody() const { return std::holds_alternative<Body>(value_); }
  [[nodiscard]] const std::variant<Heading, ListItem, Body>& value() const { return value_; }

  friend bool operator==(const LineType&, const LineType&) = default;

 private:
  explicit LineType(std::variant<Heading, ListItem, Body> value) : value_(std::move(value)) {}
  std::variant<Heading, ListItem, Body> value_;
};

struct LineInfo {
  LineType lineType = LineType::body();
  std::int64_t indent = 0;
  std::optional<delta::Attributes> attributes;

  friend bool operator==(const LineInfo&, const LineInfo&) = default;
};

struct RenderInfo {
  std::map<std::int64_t, LineInfo> lines;
  foundation::Range<std::int64_t> linesRange;

  // No lines and the range 0..<0 (readable and replaceable; guarded, any thread).
  [[nodiscard]] static RenderInfo empty();
  static void setEmpty(RenderInfo value);

  friend bool operator==(const RenderInfo&, const RenderInfo&) = default;
};

// The machine's input for one line.
class LineParsingEvent {
 public:
  struct List {
    ListType type;
    delta::Attributes attributes;
  };
  struct Header {
    std::int64_t level = 0;
    delta::Attributes attributes;
  };
  struct Body {
    delta::Attributes attributes;
  };

  [[nodiscard]] static LineParsingEvent list(ListType type, delta::Attributes attributes) {
    return LineParsingEvent(List{type, std::move(attributes)});
  }
  [[nodiscard]] static LineParsingEvent header(std::int64_t level, delta::Attributes attributes) {
    return LineParsingEvent(Header{level, std::move(attributes)});
  }
  [[nodiscard]] static LineParsingEvent body(delta::Attributes attributes) { return LineParsingEvent(Body{std::move(attributes)}); }

  [[nodiscard]] const std::variant<List, Header, Body>& value() const { return value_; }

 private:
  explicit LineParsingEvent(std::variant<List, Header, Body> value) : value_(std::move(value)) {}
  std::variant<List, Header, Body> value_;
};

// The machine's state: what the last line was.
class LineParsingState {
 public:
  struct Body {
    delta::Attributes attributes;
  };
  struct Header {
    std::int64_t level = 0;
    delta::Attributes attributes;
  };
  struct List {
    std::shared_ptr<ListInfo> info;  // the current list, never null
    delta::Attributes attributes;
  };
  struct Initial {};

  [[nodiscard]] static LineParsingState initial() { return LineParsingState(Initial{}); }
  [[nodiscard]] static LineParsingState body(delta::Attributes attributes) { return LineParsingState(Body{std::move(attributes)}); }
  [[nodiscard]] static LineParsingState header(std::int64_t level, delta::Attributes attributes) {
    return LineParsingState(Header{level, std::move(attributes)});
  }
  [[nodiscard]] static LineParsingState list(std::shared_ptr<ListInfo> info, delta::Attributes attributes) {
    return LineParsingState(List{std::move(info), std::move(attributes)});
  }

  [[nodiscard]] const std::variant<Body, Header, List, Initial>& value() const { return value_; }

 private:
  explicit LineParsingState(std::variant<Body, Header, List, Initial> value) : value_(std::move(value)) {}
  std::variant<Body, Header, List, Initial> value_;
};

class LineParsingStateMachineObserverProtocol {
 public:
  virtual ~LineParsingStateMachineObserverProtocol() = default;
  virtual void didTransition(const LineParsingState& to) = 0;
};

// Turns one event per line into list trees; tells its observer (held weakly) every new state.
class LineParsingStateMachine {
 public:
  using State = LineParsingState;
  using Event = LineParsingEvent;

  LineParsingStateMachine() = default;
  LineParsingStateMachine(const LineParsingStateMachine&) = delete;
  LineParsingStateMachine& operator=(const LineParsingStateMachine&) = delete;

  [[nodiscard]] const State& state() const { return state_; }
  // The observer, or null once it is gone.
  [[nodiscard]] std::shared_ptr<LineParsingStateMachineObserverProtocol> observer() const { return observer_.lock(); }
  void setObserver(const std::shared_ptr<LineParsingStateMachineObserverProtocol>& observer) { observer_ = observer; }

  // Feeds one line; every call makes exactly one transition. Indents are clamped (see top).
  void handle(const Event& event);
  // Stores `to`, then tells the observer if it is still there.
  void transition(State to);

 private:
  void appendListLine(ListType type, const delta::Attributes& attributes, std::shared_ptr<ListInfo> list);

  State state_ = State::initial();
  std::weak_ptr<LineParsingStateMachineObserverProtocol> observer_;
};

// Records one LineInfo per transition, at consecutive line indexes from 0.
class LineParsingStateMachineObserver final : public LineParsingStateMachineObserverProtocol {
 public:
  void didTransition(const LineParsingState& to) override;

  std::map<std::int64_t, LineInfo> linesInfo;
  std::int64_t lineIndex = 0;
};

// The render info of `document`'s lines split at line feeds (see the top).
[[nodiscard]] RenderInfo buildRenderInfo(const delta::Delta& document);

// An attributes' indent clamped to 0...maxIndent (0 when it has none).
[[nodiscard]] std::int64_t clampedIndent(const delta::Attributes& attributes);

}  // namespace lx::services::DeltaRenderUtils
