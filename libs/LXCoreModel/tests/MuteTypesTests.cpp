#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/MuteType.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using nlohmann::json;

TEST(MuteTypesTests, ConstantsHaveTheServiceWords) {
  const std::pair<const MuteType&, const char*> constants[] = {
      {MuteType::notMuted(), "NOT_MUTED"},
      {MuteType::mutedByUser(), "MUTED_BY_USER"},
      {MuteType::mutedBySnippet(), "MUTED_BY_SNIPPET"},
      {MuteType::mutedByUserInQuotes(), "MUTED_BY_USER_IN_QUOTES"},
      {MuteType::hiddenFromUser(), "HIDDEN_FROM_USER"},
      {MuteType::notEligibleForInline(), "NOT_ELIGIBLE_FOR_INLINE"},
  };
  for (const auto& [constant, text] : constants) {
    EXPECT_EQ(constant.rawValue, text);
    EXPECT_EQ(json(constant), json(text));
  }
  EXPECT_EQ(json(UserMuteScopeType::global()), json("GLOBAL"));
}

TEST(MuteTypesTests, AnyWordDecodesAndIsWrittenBackUnchanged) {
  const auto all = {MuteType::notMuted(), MuteType::mutedByUser(), MuteType::mutedBySnippet(),
                    MuteType::mutedByUserInQuotes(), MuteType::hiddenFromUser(), MuteType::notEligibleForInline()};
  const auto known = [&](const MuteType& value) {
    return std::find(all.begin(), all.end(), value) != all.end();
  };
  struct Row {
    const char* word;
    bool isConstant;
  };
  for (const Row& row : {Row{"MUTED_BY_USER", true}, Row{"muted_by_user", false}, Row{"MUTED_BY_ADMIN", false},
                         Row{"", false}, Row{" NOT_MUTED", false}}) {
    const auto decoded = MuteType::decode(json(row.word));
    ASSERT_TRUE(decoded) << row.word;
    EXPECT_EQ(decoded.get().rawValue, row.word);
    EXPECT_EQ(known(decoded.get()), row.isConstant) << row.word;
    EXPECT_EQ(json(decoded.get()), json(row.word));
  }
  const auto scope = UserMuteScopeType::decode(json("DOCUMENT"));
  ASSERT_TRUE(scope);
  EXPECT_NE(scope.get(), UserMuteScopeType::global());
  EXPECT_EQ(json(scope.get()), json("DOCUMENT"));
}

TEST(MuteTypesTests, ValuesFromAnySourceAreEqualAndHashAlike) {
  const MuteType fromConstant = MuteType::mutedByUser();
  const MuteType fromText("MUTED_BY_USER");
  const MuteType fromJSON = MuteType::decode(json("MUTED_BY_USER")).get();
  EXPECT_EQ(fromConstant, fromText);
  EXPECT_EQ(fromText, fromJSON);
  EXPECT_EQ(std::hash<MuteType>{}(fromConstant), std::hash<MuteType>{}(fromJSON));
  EXPECT_NE(MuteType("muted_by_user"), fromConstant);
}

TEST(MuteTypesTests, NonStringsFailWithATypeMismatch) {
  for (const json& bad : {json(1), json(true), json(nullptr), json::array(), json::object()}) {
    for (const auto& error : {MuteType::decode(bad).error(), UserMuteScopeType::decode(bad).error()}) {
      ASSERT_TRUE(error) << bad;
      const auto* decoding = error->as<foundation::DecodingError>();
      ASSERT_NE(decoding, nullptr);
      EXPECT_EQ(decoding->value(), foundation::DecodingError::Case::typeMismatch) << bad;
    }
  }
}

}  // namespace
}  // namespace lx::coremodel
