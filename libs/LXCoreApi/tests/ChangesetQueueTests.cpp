#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "LXCoreApi/backend/ChangesetQueue.h"
#include "LXFoundation/Logging/MemoryLogSender.h"

namespace lx::coreapi {
namespace {

using foundation::LogLevel;
using foundation::MemoryLogSender;
using foundation::ScopedLogSender;
using foundation::UTF16Offset;

Operation insert(std::int64_t pos, std::u16string text) {
  const auto length = static_cast<std::int64_t>(text.size());
  return Operation{Operation::Kind::insert, UTF16Offset(pos), UTF16Offset(length), std::move(text)};
}
Operation remove(std::int64_t pos, std::int64_t length) {
  return Operation{Operation::Kind::delete_, UTF16Offset(pos), UTF16Offset(length), u""};
}

class ChangesetQueueTest : public ::testing::Test {
 protected:
  ChangesetQueue::OnFail recordFail(std::string name) {
    return [this, name](const std::string& reason) { events.push_back(name + " failed: " + reason); };
  }
  ChangesetQueue::OnSuccess recordSuccess(std::string name) {
    return [this, name](const FinishedMessage& res) { events.push_back(name + " finished " + std::to_string(res.rev)); };
  }
  std::shared_ptr<Changeset> nextChangeset(std::optional<std::int64_t> limit = std::nullopt) {
    auto message = queue.nextMessage(limit ? std::optional(UTF16Offset(*limit)) : std::nullopt);
    if (!message) return nullptr;
    auto* changeset = std::get_if<std::shared_ptr<Changeset>>(&*message);
    return changeset ? *changeset : nullptr;
  }

  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>();
  ScopedLogSender installed{log};
  ChangesetQueue queue;
  std::vector<std::string> events;
};

TEST_F(ChangesetQueueTest, AddChecksEachOperationAgainstTheTextLengthBeforeIt) {
  struct Case {
    const char* name;
    std::vector<Operation> operations;
    std::optional<std::string> failure;
    std::int64_t lengthAfter;
  };
  // The text before each case is "ab" (2 code units); emoji and combining marks count in
  // UTF-16 units.
  const std::vector<Case> cases = {
      {"insert at the end", {insert(2, u"\U0001F600")}, std::nullopt, 4},
      {"insert then delete inside it", {insert(0, u"e\u0301"), remove(1, 3)}, std::nullopt, 1},
      {"insert past the end", {insert(3, u"x")}, "Validation failed: insert at 3, 1 code units", 2},
      {"second does not fit after the first", {remove(0, 1), remove(1, 1)}, "Validation failed: delete at 1, 1 code units",
       2},
      {"negative position", {insert(-1, u"x")}, "Validation failed: insert at -1, 1 code units", 2},
      {"delete past the end", {remove(1, 2)}, "Validation failed: delete at 1, 2 code units", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangesetQueue fresh;
    fresh.add({insert(0, u"ab")});
    std::optional<std::string> failure;
    fresh.add(c.operations, nullptr, [&](const std::string& reason) { failure = reason; });
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(fresh.expectedTextLength().rawValue(), c.lengthAfter);
    EXPECT_EQ(fresh.commands().size(), c.failure ? 1U : 1U + c.operations.size());
  }
}

TEST_F(ChangesetQueueTest, ChangesetsTakeLeadingOperationsUpToTheLimitAsNumberedRevisions) {
  queue.add({insert(0, u"abc"), insert(3, u"def")}, recordSuccess("first"), recordFail("first"));
  queue.add({insert(6, u"ghi")}, recordSuccess("second"), recordFail("second"));
  auto one = nextChangeset(6);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->revision, 1);
  EXPECT_EQ(one->operations, (std::vector<Operation>{insert(0, u"abc"), insert(3, u"def")}));
  auto two = nextChangeset(6);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->revision, 2);
  EXPECT_EQ(nextChangeset(6), nullptr);  // empty

  queue.acknowledge(1, FinishedMessage{1, {}});
  queue.acknowledge(1, FinishedMessage{1, {}});  // callbacks ran already
  EXPECT_EQ(events, std::vector<std::string>{"first finished 1"});
}

TEST_F(ChangesetQueueTest, AnOperationLongerThanTheLimitStaysAndIsLogged) {
  queue.add({insert(0, u"abcdef")});
  EXPECT_EQ(nextChangeset(5), nullptr);
  EXPECT_EQ(queue.commands().size(), 1U);
  EXPECT_EQ(log->texts(), std::vector<std::string>{"CAPI: Failed limit allowed operations by 5"});
}

TEST_F(ChangesetQueueTest, QueuedMessagesAreBuiltWithTheLastRevisionNumber) {
  std::vector<std::int64_t> built;
  auto builder = [&](std::int64_t revision) {
    built.push_back(revision);
    return nlohmann::json{{"action", "x"}};
  };
  queue.addMessage(builder, nullptr);
  queue.add({insert(0, u"a")});
  queue.addRawMessage(builder, nullptr);
  auto message = queue.nextMessage(std::nullopt);
  ASSERT_TRUE(message && std::holds_alternative<ChangesetQueue::CapiMessage>(*message));
  EXPECT_TRUE(nextChangeset());
  message = queue.nextMessage(std::nullopt);
  ASSERT_TRUE(message && std::holds_alternative<ChangesetQueue::CapiRawMessage>(*message));
  EXPECT_EQ(std::get<ChangesetQueue::CapiRawMessage>(*message).object, (nlohmann::json{{"action", "x"}}));
  EXPECT_EQ(built, (std::vector<std::int64_t>{0, 1}));
}

TEST_F(ChangesetQueueTest, FailPendingFailsUnacknowledgedRevisionsOnceIncludingTheHead) {
  queue.add({insert(0, u"abc")}, recordSuccess("acked"), recordFail("acked"));
  ASSERT_TRUE(nextChangeset());
  queue.add({insert(3, u"d")}, recordSuccess("sent"), recordFail("sent"));
  ASSERT_TRUE(nextChangeset());
  queue.add({insert(4, u"e")}, recordSuccess("waiting"), recordFail("waiting"));
  queue.addMessage([](std::int64_t) { return nlohmann::json::object(); },
                   [this](const auto&) { events.push_back("message completed"); });
  queue.acknowledge(1, FinishedMessage{1, {}});

  queue.failPending("Disconnected");
  EXPECT_EQ(events, (std::vector<std::string>{"acked finished 1", "sent failed: Disconnected",
                                              "waiting failed: Disconnected"}));
  EXPECT_EQ(queue.revisions().size(), 4U);  // the waiting operation became revision 3
  EXPECT_EQ(queue.expectedTextLength().rawValue(), 0);
  ASSERT_EQ(queue.commands().size(), 1U);  // the message behind it stays
  queue.failPending("Again");              // drops it without a call; failed revisions stay quiet
  EXPECT_TRUE(queue.commands().empty());
  EXPECT_EQ(events.size(), 3U);
}

TEST_F(ChangesetQueueTest, RevisionNumbersOutOfRangeAreLoggedAndChangeNothing) {
  queue.add({insert(0, u"ab")}, recordSuccess("one"));
  ASSERT_TRUE(nextChangeset());
  queue.add({remove(0, 1)});
  for (std::int64_t rev : {2, -1}) {
    queue.acknowledge(rev, FinishedMessage{rev, {}});
    EXPECT_EQ(queue.getChangesSince(rev), std::vector<Operation>{});
  }
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log->texts(), (std::vector<std::string>{
                              "CAPI: Revision got to acknowledge 2 is greater than an array size: 2",
                              "CAPI: Revision number 2 is greater or equal than total number of items 2",
                              "CAPI: Revision got to acknowledge -1 is greater than an array size: 2",
                              "CAPI: Revision number -1 is greater or equal than total number of items 2",
                          }));
  EXPECT_EQ(queue.getChangesSince(0), (std::vector<Operation>{insert(0, u"ab"), remove(0, 1)}));
  EXPECT_EQ(queue.getChangesSince(1), std::vector<Operation>{remove(0, 1)});
}

}  // namespace
}  // namespace lx::coreapi
