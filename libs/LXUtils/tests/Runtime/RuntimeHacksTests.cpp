#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>

#include "LXUtils/Runtime/RuntimeHacks.h"

namespace lx::utils {
namespace {

namespace rh = RuntimeHacks;

struct Animal {
  virtual ~Animal() = default;
};
struct Dog : Animal {};
struct Cat : Animal {};

template <class T>
bool failsWith(const lx::foundation::Result<T>& result, const rh::Error& expected) {
  return result.isFailure() && result.error()->matches(expected);
}

TEST(RuntimeHacksTest, NamePartsAreJoinedWithoutSeparator) {
  EXPECT_EQ(rh::joined({"Foo", "Bar"}), "FooBar");
  EXPECT_EQ(rh::joined({"FooBar"}), "FooBar");
  EXPECT_EQ(rh::joined({}), "");
}

TEST(RuntimeHacksTest, LibrariesAndSymbolsAreLookedUpByTheirJoinedNames) {
  auto library = rh::Library::make({"libm", ".so.6"});
  ASSERT_TRUE(library.isSuccess());
  auto cosine = rh::Function<double (*)(double)>::make(*library.value(), {"co", "s"});
  ASSERT_TRUE(cosine.isSuccess());
  EXPECT_DOUBLE_EQ(cosine.value()->invoke(0.0), 1.0);
  EXPECT_NE(library.value()->symbol({"sqrt"}).value().value_or(nullptr), nullptr);

  EXPECT_TRUE(failsWith(rh::Library::make({"libdoes-not-exist", ".so"}), rh::Error::libraryNotFound));
  EXPECT_TRUE(failsWith(library.value()->symbol({"no_such_", "symbol"}), rh::Error::libraryNotFound));
  EXPECT_TRUE(failsWith(rh::Function<void (*)()>::make(*library.value(), {"no_such_symbol"}),
                        rh::Error::libraryNotFound));
}

TEST(RuntimeHacksTest, ObjectRuntimeLookUpsReportTheirErrors) {
  EXPECT_TRUE(failsWith(rh::Class::make({"NS", "Object"}), rh::Error::classNotFound));
  using Method = void* (*)(void*, void*);
  EXPECT_TRUE(failsWith(rh::ClassMethod<Method>::make(std::nullopt, {"alloc"}), rh::Error::classNotFound));
  EXPECT_TRUE(failsWith(rh::InstanceMethod<Method>::make(std::nullopt, {"init"}), rh::Error::classNotFound));
  const rh::Class someClass{&typeid(Dog)};
  EXPECT_TRUE(failsWith(rh::ClassMethod<Method>::make(someClass, {"alloc"}), rh::Error::methodNotFound));
  EXPECT_TRUE(failsWith(rh::InstanceMethod<Method>::make(someClass, {"init"}), rh::Error::methodNotFound));
  EXPECT_TRUE(failsWith(rh::Ivar<Dog>::make<Animal>({"_owner"}), rh::Error::ivarNotFound));
  EXPECT_TRUE(failsWith(rh::messageSendEntry(), rh::Error::libraryNotFound));
}

TEST(RuntimeHacksTest, CastSucceedsToTheOwnOrABaseClassOnly) {
  std::shared_ptr<Animal> animal = std::make_shared<Dog>();
  auto dog = rh::cast<Dog>(animal);
  ASSERT_TRUE(dog.isSuccess());
  EXPECT_EQ(dog.value()->get(), animal.get());
  EXPECT_TRUE(rh::cast<Animal>(*dog.value()).isSuccess());
  EXPECT_TRUE(failsWith(rh::cast<Cat>(animal), rh::Error::invalidCast));
  EXPECT_TRUE(failsWith(rh::cast<Dog>(std::shared_ptr<Animal>()), rh::Error::invalidCast));

  Animal* raw = animal.get();
  EXPECT_EQ(rh::cast<Dog>(raw).value().value_or(nullptr), dog.value()->get());
  EXPECT_TRUE(failsWith(rh::cast<Cat>(raw), rh::Error::invalidCast));
}

TEST(RuntimeHacksTest, BridgeConvertsHeldValuesOrFails) {
  const std::any text = std::string("hello");
  EXPECT_EQ(rh::bridge<std::string>(text).value(), "hello");
  EXPECT_TRUE(failsWith(rh::bridge<double>(text), rh::Error::invalidBridge));
  std::shared_ptr<Animal> animal = std::make_shared<Cat>();
  EXPECT_TRUE(rh::bridge<std::shared_ptr<Cat>>(animal).isSuccess());
}

}  // namespace
}  // namespace lx::utils
