#pragma once

// IdentifierGenerator: hands out 0, 1, 2, ... Not locked: use one generator from one thread
// at a time.

#include <cstdint>

namespace lx::utils {

class IdentifierGenerator {
 public:
  // The identifier that getNext() gives next.
  [[nodiscard]] std::int64_t value() const { return value_; }
  // Gives value(), then counts on by one.
  std::int64_t getNext() { return value_++; }
  // The next getNext() gives `value`.
  void reset(std::int64_t value) { value_ = value; }

 private:
  std::int64_t value_ = 0;
};

}  // namespace lx::utils
