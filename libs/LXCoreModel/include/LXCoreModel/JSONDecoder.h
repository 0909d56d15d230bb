#pragma once

// JSONDateRule and JSONDecoder: how records that hold dates read and write them.
//
// Guarantees:
// - A record with dates takes the decoder (or the rule) it is read or written with; the
//   other reading rules are the library's usual strict ones (missing key, null and wrong
//   kind fail with the decoder's error naming the member).
// - secondsSinceReferenceDate (the default): a date is a JSON number of seconds since
//   2001-01-01 00:00:00 UTC; anything else fails with typeMismatch.
// - formatted(formatter): a date is a JSON string in the formatter's pattern; another kind
//   of value fails with typeMismatch, a string the formatter does not read with
//   dataCorrupted (the error holds no part of the text).
// - Plain values: a rule shares its formatter, which may be used from any thread.
//
//   JSONDecoder decoder{JSONDateRule::formatted(formatter)};
//   auto json = decoder.parse(body);               // size and nesting limits checked
//   auto guides = StyleGuideList::decode(json.get(), decoder);

#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

class JSONDateRule {
 public:
  // Seconds since the reference date, as a JSON number.
  JSONDateRule() = default;
  [[nodiscard]] static JSONDateRule secondsSinceReferenceDate() { return JSONDateRule(); }
  // Text in the formatter's pattern.
  [[nodiscard]] static JSONDateRule formatted(std::shared_ptr<const platform::foundation::DateFormatter> formatter);

  // The formatter of a formatted rule; null for the default rule.
  [[nodiscard]] const std::shared_ptr<const platform::foundation::DateFormatter>& formatter() const {
    return formatter_;
  }

  [[nodiscard]] foundation::Result<platform::foundation::Date> decode(const nlohmann::json& json) const;
  [[nodiscard]] nlohmann::json encode(platform::foundation::Date date) const;

 private:
  std::shared_ptr<const platform::foundation::DateFormatter> formatter_;
};

struct JSONDecoder {
  JSONDateRule dateDecodingStrategy;

  // The JSON of a text from outside: dataCorrupted when it is too large, nested too deeply
  // or not JSON.
  [[nodiscard]] foundation::Result<nlohmann::json> parse(std::string_view text) const;
};

}  // namespace lx::coremodel
