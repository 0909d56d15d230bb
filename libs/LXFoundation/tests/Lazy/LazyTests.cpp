#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Lazy/Lazy.h"

namespace lx::foundation {
namespace {

struct Config {
  std::string name;
  int size = 0;
};

// Records each check with the name it was given.
class RecordingChecker final : public AssertingLazyConditionChecker {
 public:
  explicit RecordingChecker(std::vector<std::string>& log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
  void checkCondition(const std::function<std::string()>& lazyName) override { log_.push_back(tag_ + lazyName()); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

TEST(LazyTest, FactoryRunsOnceAfterTheCheckerWithTheUnqualifiedTypeName) {
  std::vector<std::string> log;
  int made = 0;
  auto lazy = makeLazy(std::make_shared<RecordingChecker>(log), [&] {
    log.push_back("factory");
    ++made;
    return Config{"main", 3};
  });
  EXPECT_FALSE(lazy->isValueLoaded());
  EXPECT_FALSE(lazy->valueIfLoaded().has_value());
  EXPECT_TRUE(log.empty());

  const Config& first = lazy->value();
  const Config& second = lazy->value();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.name, "main");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Config", "factory"}));
  EXPECT_TRUE(lazy->isValueLoaded());
  EXPECT_EQ(lazy->valueIfLoaded()->size, 3);
}

TEST(LazyTest, ConcurrentFirstReadsMakeTheValueOnce) {
  std::atomic<int> made{0};
  auto lazy = std::make_shared<Lazy<int>>(nullptr, [&] { return ++made; });
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] { EXPECT_EQ(lazy->value(), 1); });
  }
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(made, 1);
}

TEST(LazyTest, TypeNamesDropNamespacesButKeepTemplateArguments) {
  EXPECT_EQ(detail::unqualifiedTypeName(typeid(Config)), "Config");
  EXPECT_EQ(detail::unqualifiedTypeName(typeid(int)), "int");
  EXPECT_EQ(detail::unqualifiedTypeName(typeid(std::string)), "string");
  EXPECT_EQ(detail::unqualifiedTypeName(typeid(std::vector<Config>)),
            "vector<lx::foundation::(anonymous namespace)::Config, "
            "std::allocator<lx::foundation::(anonymous namespace)::Config> >");
}

TEST(LazyTest, LazyMapKeepsOrReplacesTheChecker) {
  std::vector<std::string> log;
  auto checker = std::make_shared<RecordingChecker>(log);
  auto source = makeLazy(checker, [] { return Config{"x", 7}; });

  auto kept = source->lazyMap([](const Config& c) { return c.size * 2; });
  EXPECT_EQ(kept->conditionChecker(), checker);
  auto unchecked = source->lazyMap(nullptr, &Config::name);
  EXPECT_EQ(unchecked->conditionChecker(), nullptr);

  EXPECT_FALSE(source->isValueLoaded());
  EXPECT_EQ(unchecked->value(), "x");
  EXPECT_TRUE(source->isValueLoaded());
  EXPECT_EQ(kept->value(), 14);
  // The source checked once ("Config"), the mapped lazy with the checker once ("int").
  EXPECT_EQ(log, (std::vector<std::string>{"Config", "int"}));
}

TEST(LazyTest, MappedLazyHoldsItsSource) {
  std::shared_ptr<Lazy<int>> mapped;
  {
    auto source = std::make_shared<Lazy<int>>(nullptr, [] { return 20; });
    mapped = source->lazyMap([](int n) { return n + 1; });
  }
  EXPECT_EQ(mapped->value(), 21);
}

TEST(LazyTest, CombinersReadInputsInOrderAndComposeTheirCheckers) {
  std::vector<std::string> log;
  auto plain = std::make_shared<Lazy<int>>(nullptr, [&] {
    log.push_back("a");
    return 1;
  });
  auto checked = makeLazy(std::make_shared<RecordingChecker>(log, "b:"), [&] {
    log.push_back("b");
    return std::string("two");
  });

  auto none = makeLazy(plain, plain, [](int x, int y) { return x + y; });
  EXPECT_EQ(none->conditionChecker(), nullptr);

  auto combined = makeLazy(plain, checked, [](int a, const std::string& b) { return std::to_string(a) + b; });
  auto composite = std::dynamic_pointer_cast<CompositeConditionChecker>(combined->conditionChecker());
  ASSERT_NE(composite, nullptr);
  ASSERT_EQ(composite->conditionCheckers().size(), 1u);
  EXPECT_EQ(composite->conditionCheckers()[0], checked->conditionChecker());

  EXPECT_EQ(combined->value(), "1two");
  // The composite asks the second input's checker for the combined lazy's name, then the
  // inputs are read in argument order.
  EXPECT_EQ(log, (std::vector<std::string>{"b:string", "a", "b:string", "b"}));
}

TEST(LazyTest, CombinerWithAnExplicitCheckerUsesOnlyIt) {
  std::vector<std::string> log;
  auto checked = makeLazy(std::make_shared<RecordingChecker>(log, "input:"), [] { return 2; });
  auto own = std::make_shared<RecordingChecker>(log, "own:");
  auto six = makeLazy(checked, checked, checked, checked, checked, checked, own,
                      [](int a, int b, int c, int d, int e, int f) { return a + b + c + d + e + f; });
  EXPECT_EQ(six->conditionChecker(), own);
  auto unchecked = makeLazy(checked, checked, nullptr, [](int a, int b) { return a * b; });
  EXPECT_EQ(unchecked->conditionChecker(), nullptr);

  EXPECT_EQ(six->value(), 12);
  EXPECT_EQ(unchecked->value(), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"own:int", "input:int"}));
}

TEST(LazyContextTest, FailuresCacheNothingAndTheFirstSuccessIsKept) {
  std::vector<std::string> calls;
  LazyContext<std::string, std::string> lazy([&](const std::string& context) -> Result<std::string> {
    calls.push_back(context);
    if (context == "A") return GenericError("no A");
    return "made with " + context;
  });
  auto failed = lazy.value("A");
  ASSERT_TRUE(failed.isFailure());
  EXPECT_EQ(failed.error()->as<GenericError>()->message, "no A");
  EXPECT_EQ(lazy.value("B").value(), "made with B");
  EXPECT_EQ(lazy.value("C").value(), "made with B");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST(RetryingLazyTest, FailingFactoryIsTriedAgainUntilItSucceeds) {
  int calls = 0;
  RetryingLazy<int> lazy([&]() -> Result<int> {
    ++calls;
    if (calls == 1) return GenericError("first");
    if (calls == 2) throw Error(GenericError("second"));
    return 42;
  });
  EXPECT_EQ(lazy.getValue().error()->as<GenericError>()->message, "first");
  EXPECT_EQ(lazy.getValue().error()->as<GenericError>()->message, "second");
  EXPECT_FALSE(lazy.isValueLoaded());
  EXPECT_EQ(lazy.getValue().value(), 42);
  EXPECT_EQ(lazy.getValue().value(), 42);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(lazy.valueIfLoaded(), 42);
}

static_assert(LazySemantics<Lazy<int>>);

}  // namespace
}  // namespace lx::foundation
