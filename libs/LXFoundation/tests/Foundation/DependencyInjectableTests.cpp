#include "LXFoundation/Foundation/DependencyInjectable.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <type_traits>

namespace lx::foundation {
namespace {

struct Store {
  int value = 0;
};

class Screen final : public DependencyInjectable<std::shared_ptr<Store>> {
 public:
  void injectDependencies(std::shared_ptr<Store> store) override { store_ = std::move(store); }
  std::shared_ptr<Store> store_;
};

class Plain final : public DependencyInjectable<std::tuple<>> {};

struct Counter final : DependencyInjectable<int> {
  void injectDependencies(int start) override { count = start; }
  int count = 0;
};

TEST(DependencyInjectableTest, InjectingYieldsTheSameObject) {
  const auto store = std::make_shared<Store>();
  const auto screen = std::make_shared<Screen>();
  const auto same = injectingDependencies(screen, store);
  EXPECT_EQ(same.get(), screen.get());
  EXPECT_EQ(screen->store_, store);

  Plain plain;
  EXPECT_EQ(&injectingDependencies(plain, {}), &plain);  // the empty bundle's default does nothing
  EXPECT_EQ(injectingDependencies(Counter(), 5).count, 5);
  static_assert(std::is_same_v<Screen::InjectableDependencies, std::shared_ptr<Store>>);
}

}  // namespace
}  // namespace lx::foundation
