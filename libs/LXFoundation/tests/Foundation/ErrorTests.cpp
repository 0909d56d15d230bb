#include <gtest/gtest.h>

#include <string>

#include "LXFoundation/Foundation/CodifiedError.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {
namespace {

// An enumeration error with domain "Sample" and code 7 whose case `failed` carries either a
// tuple of a number and a nested case, or only a number (the number never shows).
class SampleError : public ErrorBase {
 public:
  enum class Carried { numberAndTimeout, number, text, nothing };
  explicit SampleError(Carried carried) : carried_(carried) {}

  std::string errorDomain() const override { return "Sample"; }
  std::int64_t errorCode() const override { return 7; }
  std::string typeName() const override { return "SampleError"; }
  std::optional<ErrorCase> errorCase() const override {
    if (carried_ == Carried::numberAndTimeout) return ErrorCase{"failed", {ErrorCase{"timeout", {}}}};
    return ErrorCase{"failed", {}};
  }

 private:
  Carried carried_;
};

// The same error, declaring a safe text.
class SafeSampleError final : public SampleError, public PrivacyPreservingError {
 public:
  explicit SafeSampleError(std::string safe) : SampleError(Carried::nothing), safe_(std::move(safe)) {}
  std::string safeDescription() const override { return safe_; }

 private:
  std::string safe_;
};

// A structure error without a safe text.
class PlainError final : public ErrorBase {
 public:
  std::string errorDomain() const override { return "Plain"; }
  std::int64_t errorCode() const override { return 2; }
  std::string typeName() const override { return "PlainError"; }
};

// A codified error whose platform code differs from its codified one.
class ServiceFailure final : public ErrorBase, public CodifiedError {
 public:
  std::string errorDomain() const override { return "Service"; }
  std::int64_t errorCode() const override { return 99; }
  std::string typeName() const override { return "ServiceFailure"; }
  ErrorCodePrefix codePrefix() const override { return ErrorCodePrefix::serviceError; }
  std::int64_t codeSuffix() const override { return 3; }
};

// An error that names itself as its own cause.
class LoopingError final : public ErrorBase {
 public:
  std::string errorDomain() const override { return "Loop"; }
  std::int64_t errorCode() const override { return 0; }
  std::string typeName() const override { return "LoopingError"; }
  std::optional<Error> underlyingError() const override { return Error(LoopingError()); }
};

class Flavour final : public CaseError {
 public:
  enum Case { sweet, sour };
  Flavour(Case value) : CaseError(kTable, value) {}  // NOLINT

 private:
  static constexpr std::string_view kNames[] = {"sweet", "sour"};
  static constexpr Table kTable{"Test.Flavour", "Flavour", kNames};
};

TEST(SanitizedDescriptionTest, RendersEveryPartInOrder) {
  struct Case {
    Error error;
    std::string expected;
  };
  const Case cases[] = {
      {SampleError(SampleError::Carried::numberAndTimeout), "{Domain=Sample, Code=7, Case=failed(timeout)}"},
      {SampleError(SampleError::Carried::number), "{Domain=Sample, Code=7, Case=failed}"},
      {SampleError(SampleError::Carried::text), "{Domain=Sample, Code=7, Case=failed}"},
      {SafeSampleError("socket closed"),
       "{Domain=Sample, Code=7, Case=failed, SafeDescription=socket closed}"},
      {PlainError(), "{Domain=Plain, Code=2}"},
      {PlatformError("D", -1), "{Domain=D, Code=-1}"},
      {PlatformError("Outer", 1, {{"path", "/home/user/secret.txt"}}, Error(PlatformError("Inner", 2))),
       "{Domain=Outer, Code=1, UnderlyingError={Domain=Inner, Code=2}}"},
      {PlatformError("A", 1, {}, Error(PlatformError("B", 2, {}, Error(PlatformError("C", 3))))),
       "{Domain=A, Code=1, UnderlyingError={Domain=B, Code=2, UnderlyingError={Domain=C, Code=3}}}"},
      {ServiceFailure(), "{Domain=Service, Code=1203}"},
      {Flavour(Flavour::sour), "{Domain=Test.Flavour, Code=1, Case=sour}"},
      {GenericError("user typed: hello", "file.cpp", 3, "f()"), "{Domain=LXFoundation.GenericError, Code=1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.sanitizedDescription(), c.expected);
}

TEST(SanitizedDescriptionTest, UserInformationAndMessagesNeverShow) {
  const Error error = PlatformError("NSURLErrorDomain", -1009, {{"NSErrorFailingURLStringKey", "https://x/?token=abc"}});
  EXPECT_EQ(error.sanitizedDescription().find("token"), std::string::npos);
  EXPECT_STREQ(error.what(), "{Domain=NSURLErrorDomain, Code=-1009}");
}

TEST(SanitizedDescriptionTest, ACyclicChainOfCausesEnds) {
  const std::string text = Error(LoopingError()).sanitizedDescription();
  EXPECT_EQ(text.rfind("{Domain=Loop, Code=0, UnderlyingError=", 0), 0u);
  EXPECT_LT(text.size(), 4000u);
}

TEST(SanitizedDescriptionTest, AbsentErrorIsNil) {
  EXPECT_EQ(sanitizedDescription(std::nullopt), "nil");
  EXPECT_EQ(sanitizedDescription(Error(PlainError())), "{Domain=Plain, Code=2}");
}

TEST(ErrorCodePrefixTest, CodesAndRawValues) {
  EXPECT_EQ(code(ErrorCodePrefix::undefined, 5), 1005);
  EXPECT_EQ(code(ErrorCodePrefix::authServiceSignupError, 5), 1005);
  EXPECT_EQ(code(ErrorCodePrefix::toolboxError, 250), 10000);
  EXPECT_EQ(code(ErrorCodePrefix::keychainError, -4), 2800);
  EXPECT_EQ(code(ErrorCodePrefix::Talvoro, 0), 2100);

  EXPECT_EQ(errorCodePrefix(99), ErrorCodePrefix::toolboxError);
  EXPECT_EQ(errorCodePrefix(0), ErrorCodePrefix::undefined);
  for (std::int64_t raw : {29, 1, 100, -10}) EXPECT_EQ(errorCodePrefix(raw), std::nullopt) << raw;
}

TEST(CodifiedErrorTest, DefaultDescriptionNamesTheCode) {
  class Failure final : public CodifiedError {
   public:
    ErrorCodePrefix codePrefix() const override { return ErrorCodePrefix::oauth2Error; }
    std::int64_t codeSuffix() const override { return 12; }
  };
  EXPECT_EQ(Failure().code(), 2412);
  EXPECT_EQ(Failure().description(), "Error occurred with code: 2412");
}

TEST(GenericErrorTest, DescriptionsNameThePlace) {
  const GenericError error("Bad state", "worker", 12, "run()");
  EXPECT_EQ(error.errorDescription(), "Bad state in function = run() at worker:12");
  EXPECT_EQ(error.description(), "Bad state in `run()` at `worker:12`");

  const GenericError here("Here");
  EXPECT_NE(here.file.find("ErrorTests.cpp"), std::string::npos);
  EXPECT_GT(here.line, 0);
}

TEST(ErrorTest, HandlesShareOneObjectAndCastToTheirType) {
  const Error error = Flavour(Flavour::sweet);
  const Error copy = error;
  EXPECT_TRUE(copy.isSameObject(error));
  EXPECT_TRUE(error.is<Flavour>());
  EXPECT_FALSE(error.is<PlainError>());
  EXPECT_TRUE(error.matches(Flavour(Flavour::sweet)));
  EXPECT_FALSE(error.matches(Flavour(Flavour::sour)));
  EXPECT_EQ(error.as<Flavour>()->caseName(), "sweet");

  try {
    throw error;
  } catch (const std::exception& thrown) {
    EXPECT_STREQ(thrown.what(), "{Domain=Test.Flavour, Code=0, Case=sweet}");
  }
}

TEST(ErrorDeathTest, AbstractMethodStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(methodMustBeOverridden(), "Fatal error: Method must be overridden: file .*ErrorTests.cpp, line");
}

}  // namespace
}  // namespace lx::foundation
