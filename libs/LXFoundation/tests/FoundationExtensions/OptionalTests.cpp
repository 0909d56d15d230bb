#include "LXFoundation/FoundationExtensions/Optional.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {
namespace {

struct Animal {
  virtual ~Animal() = default;
};
struct Dog : Animal {};

TEST(OptionalUnwrapTest, MessageAndErrorForms) {
  const std::optional<std::string> none;
  const Result<std::string> missing = unwrap(none, "no user");
  ASSERT_TRUE(missing.isFailure());
  const auto* error = missing.error()->as<OptionalError<std::string>>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->value(), OptionalError<std::string>::Case::empty);
  EXPECT_EQ(error->message(), "no user");
  EXPECT_TRUE(missing.error()->matches(OptionalError<std::string>::empty("no user")));

  EXPECT_EQ(unwrap(std::optional<std::string>("ann"), "no user").value(), "ann");
  const Error given = GenericError("gone", "f", 1, "g");
  EXPECT_TRUE(unwrap(none, given).error()->isSameObject(given));  // passed on unchanged
  EXPECT_TRUE(unwrap(std::optional<int>(), OptionalError<int>::unexpectedNilError())
                  .error()
                  ->matches(OptionalError<int>::unexpectedNilError()));
  EXPECT_EQ(**unwrap(std::make_shared<int>(4), "none").value(), 4);
  EXPECT_TRUE(unwrap(std::shared_ptr<int>(), "none").isFailure());
}

TEST(OptionalUnwrapTest, ErrorsOfDifferentWrappedTypesAreDifferentTypes) {
  const Error error = *unwrap(std::optional<int>(), "x").error();
  EXPECT_TRUE(error.is<OptionalError<int>>());
  EXPECT_FALSE(error.is<OptionalError<std::string>>());
  // The caller's message never reaches the sanitized text.
  EXPECT_EQ(error.sanitizedDescription(), "{Domain=LXFoundation.Optional<int>.Error, Code=0, Case=empty}");
  EXPECT_EQ(OptionalError<int>::unexpectedNilError().errorCode(), 1);
  EXPECT_EQ(error->debugDescription(), "empty(message: \"x\")");
}

TEST(OptionalUnwrapTest, UnwrapAsFailsAlikeForAbsenceAndAWrongType) {
  const Error wrongType = GenericError("wrong", "f", 1, "g");
  const std::optional<std::any> number = std::any(3);
  EXPECT_EQ(unwrapAs<int>(number, wrongType).value(), 3);
  EXPECT_TRUE(unwrapAs<std::string>(number, wrongType).error()->isSameObject(wrongType));
  EXPECT_TRUE(unwrapAs<std::string>(std::optional<std::any>(), wrongType).error()->isSameObject(wrongType));

  const std::shared_ptr<Animal> dog = std::make_shared<Dog>();
  EXPECT_EQ(unwrapAs<std::shared_ptr<Dog>>(dog, wrongType).value()->get(), dog.get());
  EXPECT_TRUE(unwrapAs<std::shared_ptr<Dog>>(std::shared_ptr<Animal>(), wrongType).isFailure());
}

TEST(OptionalDefaultsTest, DefaultsAndMakersRunOnlyWhenNeeded) {
  int made = 0;
  const auto maker = [&] { return ++made, std::string("made"); };
  EXPECT_EQ(value(std::optional<std::string>("kept"), maker), "kept");
  EXPECT_EQ(made, 0);
  EXPECT_EQ(value(std::optional<std::string>(), maker), "made");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(value(std::optional<int>(), 7), 7);

  made = 0;
  EXPECT_EQ(when(false, maker), std::nullopt);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(when(true, maker), "made");

  made = 0;
  std::optional<std::string> slot;
  EXPECT_EQ(getOrInitialize(slot, maker), "made");
  EXPECT_EQ(slot, "made");
  getOrInitialize(slot, maker) += "!";  // the stored value, by reference
  EXPECT_EQ(slot, "made!");
  EXPECT_EQ(made, 1);

  std::optional<int> once = 5;
  EXPECT_EQ(getAndReset(once), 5);
  EXPECT_EQ(getAndReset(once), std::nullopt);
  EXPECT_FALSE(once.has_value());
}

TEST(OptionalShapeTest, NilFlattenAndEmptyCollections) {
  EXPECT_TRUE(isNil(std::optional<int>()));
  EXPECT_FALSE(isNil(std::optional<int>(0)));
  EXPECT_TRUE(isNil(std::shared_ptr<int>()));

  EXPECT_EQ(flatten(std::optional<std::optional<int>>(std::optional<int>())), std::nullopt);
  EXPECT_EQ(flatten(std::optional<std::optional<int>>()), std::nullopt);
  EXPECT_EQ(flatten(std::optional<std::optional<int>>(4)), 4);
  static_assert(OptionalProtocol<std::optional<int>>);
  static_assert(!OptionalProtocol<int>);
  static_assert(std::is_same_v<WrappedType<std::optional<std::string>>, std::string>);

  EXPECT_TRUE(isNilOrEmpty(std::optional<std::string>("")));
  EXPECT_TRUE(isNilOrEmpty(std::optional<std::string>()));
  EXPECT_FALSE(isNilOrEmpty(std::optional<std::string>("a")));
  EXPECT_EQ(valueOrEmpty(std::optional<std::vector<int>>()), std::vector<int>{});
  EXPECT_EQ(valueOrEmpty(std::optional<std::vector<int>>(std::vector<int>{1})), std::vector<int>{1});
}

TEST(OptionalForceUnwrapDeathTest, StopsWithTheMessageMadeOnlyWhenNeeded) {
  int made = 0;
  std::optional<int> present = 3;
  EXPECT_EQ(forceUnwrap(present, [&] { return ++made, std::string("never"); }), 3);
  forceUnwrap(present, "m") = 4;
  EXPECT_EQ(present, 4);
  EXPECT_EQ(made, 0);
  EXPECT_DEATH((void)forceUnwrap(std::optional<int>(), [] { return std::string("user is missing"); }),
               "Fatal error: user is missing: file .*OptionalTests.cpp, line [0-9]+");
  EXPECT_DEATH((void)forceUnwrap(std::shared_ptr<int>(), "no pointer"), "no pointer");
}

}  // namespace
}  // namespace lx::foundation
