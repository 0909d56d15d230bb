#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <vector>
#include <string>

#include "LXFoundation/Logging/SystemLog.h"

namespace lx::foundation {
namespace {

// "2025-01-31 09:41:07.123 [4242] " followed by `rest`.
bool isLine(std::string_view line, std::string_view rest) {
  const std::string_view shape = "dddd-dd-dd dd:dd:dd.ddd [";
  if (line.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
  }
  const auto close = line.find("] ", shape.size());
  if (close == std::string_view::npos || close == shape.size()) return false;
  for (std::size_t i = shape.size(); i < close; ++i) {
    if (std::isdigit(static_cast<unsigned char>(line[i])) == 0) return false;
  }
  return line.substr(close + 2) == rest;
}

// Captures what is written to standard error (file descriptor 2) while in scope.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    EXPECT_EQ(::pipe(fds_), 0);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(fds_[1], STDERR_FILENO);
  }
  std::string finish() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(fds_[1]);
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
    ::close(fds_[0]);
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

TEST(SystemLogTest, StandardErrorGetsOneLinePerEntry) {
  auto previous = SystemLog::setSink(nullptr);
  StandardErrorCapture capture;
  SystemLog::write("com.lexivolta", "Network", SystemLogType::fault, "first line\nforged line");
  SystemLog::write("com.lexivolta", "System", SystemLogType::default_, "crumb");
  const std::string text = capture.finish();
  SystemLog::setSink(previous);

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const auto end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "every entry ends its line";
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 2u) << text;
  EXPECT_TRUE(isLine(lines[0], "com.lexivolta:Network <Fault> first line\\nforged line")) << lines[0];
  EXPECT_TRUE(isLine(lines[1], "com.lexivolta:System <Default> crumb")) << lines[1];
}

}  // namespace
}  // namespace lx::foundation
