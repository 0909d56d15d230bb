// Measures and concatenation checked against the cases generated with the public delta package
// (tests/reference, see tools/quill-delta-reference/README.md).

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ReferenceCases.h"
#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using reference::decoded;
using reference::loadCases;

TEST(DeltaReferenceTest, LengthAndChangeLengthMatchThePackage) {
  const auto cases = loadCases("length.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Delta delta = decoded(cases[i].at("delta"));
    EXPECT_EQ(delta.length().rawValue(), cases[i].at("length").get<std::int64_t>()) << "case " << i;
    EXPECT_EQ(delta.changeLength().rawValue(), cases[i].at("changeLength").get<std::int64_t>()) << "case " << i;
  }
}

TEST(DeltaReferenceTest, ConcatMatchesThePackage) {
  const auto cases = loadCases("concat.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Delta joined = decoded(cases[i].at("a")).concat(decoded(cases[i].at("b")));
    EXPECT_TRUE(joined == decoded(cases[i].at("expected"))) << "case " << i << ": " << joined.debugDescription();
  }
}

}  // namespace
}  // namespace lx::delta
