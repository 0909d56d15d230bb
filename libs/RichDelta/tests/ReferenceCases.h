#pragma once

// Reading the cases of tests/reference, generated with the public delta package (see
// tools/quill-delta-reference/README.md for their shapes and quirk tags). Deltas are decoded with
// our own JSON decoding, so they compare as values, texts by code units.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RichDelta/Delta.h"

namespace lx::delta::reference {

// The "cases" of one reference file; a failed expectation when the file is missing or empty.
inline std::vector<nlohmann::json> loadCases(const std::string& name) {
  std::ifstream file(std::string(LX_RICHDELTA_REFERENCE_DIR) + "/" + name);
  EXPECT_TRUE(file.good()) << "missing reference file " << name;
  if (!file.good()) return {};
  const nlohmann::json root = nlohmann::json::parse(file);
  auto cases = root.at("cases").get<std::vector<nlohmann::json>>();
  EXPECT_FALSE(cases.empty()) << name;
  return cases;
}

inline Delta decoded(const nlohmann::json& json) {
  auto result = Delta::decode(json);
  EXPECT_TRUE(result.isSuccess()) << json.dump();
  return result.value().value_or(Delta());
}

inline bool hasQuirk(const nlohmann::json& testCase, const std::string& tag) {
  if (!testCase.contains("quirks")) return false;
  for (const auto& quirk : testCase.at("quirks")) {
    if (quirk == tag) return true;
  }
  return false;
}

}  // namespace lx::delta::reference
