#pragma once

// Helpers shared by the alert records' sources: decoding of their text members, the
// predicates they have in common and hashing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/Capi/AlertPname.h"
#include "LXCoreModel/Capi/MuteType.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel::detail {

// A JSON string as UTF-16 text; typeMismatch for any other value.
[[nodiscard]] foundation::Result<std::u16string> decodeUTF16Text(const nlohmann::json& json);

// `group` lower-cased contains `word` (lower-case ASCII).
[[nodiscard]] bool groupContains(std::string_view group, std::string_view word);
// One component of `pname` is exactly `text`.
[[nodiscard]] bool hasComponent(const AlertPname& pname, std::string_view text);
// fullSentenceRewrite is true, then a component "UnclearParagraph", then the quality-push prefix.
[[nodiscard]] bool isParagraphRewrite(std::optional<bool> fullSentenceRewrite, const AlertPname& pname);
// `muted` is present and is not NOT_MUTED.
[[nodiscard]] bool isMuted(const std::optional<MuteType>& muted);

// Hash combining in the order of the fields.
class FieldHasher {
 public:
  template <class T>
  void add(const T& value) {
    mix(std::hash<T>{}(value));
  }
  template <class T>
  void add(const std::optional<T>& value) {
    mix(value ? 1 : 0);
    if (value) add(*value);
  }
  template <class T>
  void add(const std::vector<T>& values) {
    mix(values.size());
    for (const auto& value : values) add(value);
  }
  [[nodiscard]] std::size_t value() const { return seed_; }

 private:
  void mix(std::size_t value) { seed_ ^= value + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2); }

  std::size_t seed_ = 0;
};

}  // namespace lx::coremodel::detail
