#include "LXFoundation/FoundationExtensions/Cast.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lx::foundation {
namespace {

struct Animal {
  virtual ~Animal() = default;
};
struct Dog : Animal {};
struct Puppy : Dog {};
struct Cat : Animal {};
struct Plain {};
struct PlainChild : Plain {};

TEST(CastTest, TypeNamesHaveNoNamespaces) {
  EXPECT_EQ(typeName<int>(), "int");
  EXPECT_EQ(typeName<std::string>(), "string");
  EXPECT_EQ(typeName<std::u16string>(), "u16string");
  EXPECT_EQ(typeName<Dog>(), "Dog");
  EXPECT_EQ(typeName<std::vector<Dog>>(), "vector<Dog, allocator<Dog> >");
}

TEST(CastTest, SucceedsForTheDynamicTypeOrASubtype) {
  const std::shared_ptr<Animal> puppy = std::make_shared<Puppy>();
  const auto dog = forceCast<std::shared_ptr<Dog>>(puppy);
  EXPECT_EQ(dog.get(), puppy.get());  // the same object
  EXPECT_EQ(forceCast<std::shared_ptr<Animal>>(dog).get(), puppy.get());
  Animal* raw = puppy.get();
  EXPECT_EQ(forceCast<Dog*>(raw), dog.get());
  const std::shared_ptr<PlainChild> child = std::make_shared<PlainChild>();
  EXPECT_EQ(forceCast<std::shared_ptr<Plain>>(child).get(), child.get());  // static upcast

  EXPECT_EQ(forceCast<int>(std::any(5)), 5);
  EXPECT_EQ(forceCast<std::string>(std::variant<int, std::string>("a")), "a");
  // A variant's alternative is itself cast by the same rules.
  const std::variant<int, std::shared_ptr<Animal>> held = puppy;
  EXPECT_EQ(forceCast<std::shared_ptr<Dog>>(held).get(), puppy.get());
  EXPECT_EQ(forceCast<std::string>(std::string("same")), "same");
}

TEST(CastTest, TryCastGivesNothingForAWrongType) {
  const std::shared_ptr<Animal> cat = std::make_shared<Cat>();
  EXPECT_EQ(tryCast<std::shared_ptr<Dog>>(cat), std::nullopt);
  EXPECT_EQ(tryCast<std::shared_ptr<Dog>>(std::shared_ptr<Animal>()), std::nullopt);
  EXPECT_EQ(tryCast<std::string>(std::any(5)), std::nullopt);
  EXPECT_EQ(tryCast<std::string>(5), std::nullopt);
  EXPECT_EQ(tryCast<double>(5), std::nullopt);  // no numeric conversion
  EXPECT_EQ(tryCast<std::shared_ptr<PlainChild>>(std::make_shared<Plain>()), std::nullopt);
}

TEST(CastDeathTest, StopsWithExpectedAndDynamicTypeNamesAtTheCaller) {
  EXPECT_DEATH((void)forceCast<std::string>(5),
               "Fatal error: Force cast failed: expected string, got int: file .*CastTests.cpp, line [0-9]+");
  const std::shared_ptr<Animal> cat = std::make_shared<Cat>();
  EXPECT_DEATH((void)forceCast<std::shared_ptr<Dog>>(cat), "Force cast failed: expected Dog, got Cat");
  // The dynamic type held in a type-erased container is reported, not the container.
  EXPECT_DEATH((void)forceCast<std::string>(std::any(2.5)), "Force cast failed: expected string, got double");
  EXPECT_DEATH((void)forceCast<int>(std::variant<int, std::string>("x")), "expected int, got string");
  EXPECT_DEATH((void)forceCast<std::shared_ptr<Dog>>(std::shared_ptr<Animal>()), "expected Dog, got nil");
}

}  // namespace
}  // namespace lx::foundation
