#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LXCoreApi/backend/Change.h"

namespace lx::coreapi {
namespace {

using foundation::UTF16Offset;

TEST(ChangeTests, PacksOperationsInBase36WithEscapedText) {
  struct Row {
    Operation operation;
    std::optional<std::int64_t> revision;
    std::string packed;
  };
  const std::vector<Row> rows{
      {{Operation::Kind::insert, UTF16Offset(10), UTF16Offset(3), u"a:b"}, 0, "+a:3:a%3Ab:0"},
      {{Operation::Kind::insert, UTF16Offset(0), UTF16Offset(5), u"100%:"}, std::nullopt, "+0:5:100%25%3A:0"},
      {{Operation::Kind::delete_, UTF16Offset(36), UTF16Offset(1295), u""}, 71, "-10:zz::1z"},
      {{Operation::Kind::insert, UTF16Offset(2), UTF16Offset(4), u"\U0001F600e\u0301"}, 1, "+2:4:\U0001F600e\u0301:1"},
      {{Operation::Kind::insert, UTF16Offset(0), UTF16Offset(2), u"\r\n"}, 35, "+0:2:\r\n:z"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.operation.pack(row.revision), row.packed);

  const Changeset changeset({rows[0].operation, rows[2].operation}, 2);
  EXPECT_EQ(changeset.pack(), (std::vector<std::string>{"+a:3:a%3Ab:2", "-10:zz::2"}));
}

}  // namespace
}  // namespace lx::coreapi
