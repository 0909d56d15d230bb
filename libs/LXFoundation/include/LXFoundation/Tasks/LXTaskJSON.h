#pragma once

// LXTask::decodeJSON<U>() on tasks of Data: include this header where it is called. U is read
// with its nlohmann from_json. Bytes that are not JSON, or JSON of another shape, fail the step
// with DecodingError::dataCorrupted; the parser's text (which may quote the input) goes to the
// error's debugDescription() only.

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/LXTask.h"

namespace lx::foundation::detail {

template <class U>
struct JSONDecoding {
  static Result<U> decode(const platform::foundation::Data& data) {
    try {
      return nlohmann::json::parse(data.begin(), data.end()).template get<U>();
    } catch (const nlohmann::json::exception& error) {
      return DecodingError::dataCorrupted(CodingContext{{}, error.what()});
    }
  }
};

}  // namespace lx::foundation::detail
