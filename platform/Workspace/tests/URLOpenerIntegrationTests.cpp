#include "Workspace/URLOpener.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Foundation/RunLoop.h"

namespace platform::workspace {
namespace {

using platform::foundation::RunLoop;
using platform::foundation::URL;

// A folder holding a fake opener program that writes its arguments, one a line, to a file.
class FakeOpener {
 public:
  FakeOpener() {
    folder_ = std::filesystem::temp_directory_path() /
              ("lx-opener-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    program_ = folder_ / "fake-open";
    std::ofstream(program_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder_ / "args").string()
                            << "\"\nexit ${FAKE_OPEN_STATUS:-0}\n";
    ::chmod(program_.c_str(), 0700);
  }
  ~FakeOpener() { std::filesystem::remove_all(folder_); }

  [[nodiscard]] std::string program() const { return program_.string(); }
  [[nodiscard]] std::string arguments() const {
    std::ifstream in(folder_ / "args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  [[nodiscard]] bool exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
  [[nodiscard]] std::filesystem::path folder() const { return folder_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path folder_;
  std::filesystem::path program_;
};

TEST(URLOpenerIntegrationTests, PassesTheURLAsOneArgumentWithoutAShell) {
  FakeOpener fake;
  SystemURLOpener opener(fake.program());
  // Shell metacharacters a URL may hold: nothing may run them.
  const std::string text = "https://example.com/a;touch$IFS" + fake.folder().string() + "/pwned?x=$(id)&y='q'";
  const auto url = URL::fromString(text);
  ASSERT_TRUE(url);
  std::optional<bool> outcome;
  ASSERT_TRUE(opener.open(*url, [&](bool succeeded) { outcome = succeeded; }));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome.has_value(); }));
  EXPECT_TRUE(*outcome);
  EXPECT_EQ(fake.arguments(), text + "\n");
  EXPECT_FALSE(fake.exists("pwned"));
}

TEST(URLOpenerIntegrationTests, ReportsAProgramThatFailsOrCannotStart) {
  FakeOpener fake;
  ::setenv("FAKE_OPEN_STATUS", "3", 1);
  SystemURLOpener failing(fake.program());
  std::optional<bool> outcome;
  ASSERT_TRUE(failing.open(*URL::fromString("https://example.com"), [&](bool succeeded) { outcome = succeeded; }));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome.has_value(); }));
  ::unsetenv("FAKE_OPEN_STATUS");
  EXPECT_FALSE(*outcome);

  SystemURLOpener missing("lx-no-such-opener-program");
  EXPECT_FALSE(missing.open(*URL::fromString("https://example.com")));
}

TEST(URLOpenerIntegrationTests, RefusesAURLWithoutSchemeSoItCannotBeAnOption) {
  FakeOpener fake;
  SystemURLOpener opener(fake.program());
  const auto relative = URL::fromString("--help");
  ASSERT_TRUE(relative);
  EXPECT_FALSE(opener.open(*relative));
  EXPECT_FALSE(fake.exists("args"));
}

}  // namespace
}  // namespace platform::workspace
