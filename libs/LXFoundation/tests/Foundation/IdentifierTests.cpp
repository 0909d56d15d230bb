#include <gtest/gtest.h>

#include <type_traits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Identifier.h"

namespace lx::foundation {
namespace {

using nlohmann::json;

struct UserTag {};
struct DocumentTag {};
using UserID = Identifier<UserTag>;
using DocumentID = Identifier<DocumentTag>;

static_assert(!std::is_convertible_v<UserID, DocumentID>);
static_assert(!std::is_constructible_v<DocumentID, UserID>);

struct Owner {
  UserID id;
};
void from_json(const json& value, Owner& owner) { value.at("id").get_to(owner.id); }

TEST(IdentifierTest, CodedAsABareString) {
  const UserID id("abc");
  EXPECT_EQ(json(id), json("abc"));
  EXPECT_EQ(json("abc").get<UserID>(), id);
  EXPECT_EQ(json::parse(R"({"id": "x"})").get<Owner>().id, UserID("x"));
  EXPECT_THROW((void)json(42).get<UserID>(), json::type_error);
  EXPECT_THROW((void)json(nullptr).get<UserID>(), json::type_error);
}

TEST(IdentifierTest, ComparedAndHashedByRawValue) {
  EXPECT_EQ(UserID("a"), UserID("a"));
  EXPECT_NE(UserID("a"), UserID("b"));
  EXPECT_LT(UserID("a"), UserID("b"));
  const std::unordered_set<UserID> ids{UserID("a"), UserID("a"), UserID("b")};
  EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
}  // namespace lx::foundation
