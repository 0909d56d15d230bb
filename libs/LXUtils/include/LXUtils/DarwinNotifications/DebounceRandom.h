#pragma once

// DebounceRandom: remembers the output of a function for the last input only.
//
// evaluate(x) calls the function unless x equals the input of the previous call; then it
// gives a copy of the remembered output. Inputs 1, 1, 2, 1 call the function three times.
// Takes no lock: one object must not be evaluated from two threads at once.

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace lx::utils {

template <std::equality_comparable Input, class Output>
class DebounceRandom {
 public:
  struct Cached {
    Input input;
    Output output;
  };

  explicit DebounceRandom(std::function<Output(const Input&)> function) : function_(std::move(function)) {}
  DebounceRandom(const DebounceRandom&) = delete;
  DebounceRandom& operator=(const DebounceRandom&) = delete;

  Output evaluate(const Input& input) {
    if (cached_ && cached_->input == input) return cached_->output;
    Output output = function_(input);
    cached_ = Cached{input, output};
    return output;
  }

 private:
  std::function<Output(const Input&)> function_;
  std::optional<Cached> cached_;
};

}  // namespace lx::utils
