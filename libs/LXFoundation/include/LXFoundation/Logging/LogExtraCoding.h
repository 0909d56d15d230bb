#pragma once

// How extra payloads write the platform's dates and bytes, so that every log entry carries
// them in one form: a date as its seconds since 2001-01-01 00:00:00 UTC (a JSON number),
// bytes as standard Base64 with padding (a JSON string).
//
//   void encode(nlohmann::json& out) const override {
//     out = nlohmann::json::object();
//     encodeLogDate(out["at"], at);
//     encodeLogData(out["digest"], digest);
//   }

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Data.h"
#include "Foundation/Date.h"

namespace lx::foundation {

void encodeLogDate(nlohmann::json& out, platform::foundation::Date date);
void encodeLogData(nlohmann::json& out, const platform::foundation::Data& data);

}  // namespace lx::foundation
