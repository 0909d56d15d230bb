#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXServices/BackendConfiguration.h"
#include "LXServices/BackendDomains.h"
#include "LXServices/BackendEnvironmentName.h"

namespace lx::services {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using Case = BackendEnvironmentName::Case;

// Collects warnings while a test runs.
class WarningRecorder final : public foundation::LogSender {
 public:
  bool isEnabled(LogLevel level) const override { return level == LogLevel::warn; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name&, LogLevel, const Logger::Message& message, const Logger::Extra&, std::string_view,
            std::uint32_t, std::string_view) override {
    std::lock_guard lock(mutex_);
    texts_.push_back(message.description());
  }
  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

TEST(BackendEnvironmentNameTest, AcceptedTextsParseAndConvertBackUnchanged) {
  const struct {
    const char* text;
    Case expected;
    std::optional<std::string> dynamicEnvironment;
  } cases[] = {
      {"prod", Case::prod, std::nullopt},
      {"preprod", Case::preprod, std::nullopt},
      {"qa", Case::qa, std::nullopt},
      {"qa-", Case::qa, ""},  // present but empty
      {"qa-feature_7", Case::qa, "feature_7"},
      {"qa-a.b~c", Case::qa, "a.b~c"},
      {"qa-a:b", Case::qa, "a:b"},  // ":" is host-allowed
      {"local", Case::local, std::nullopt},
      {"local-preprod", Case::localPreprod, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto name = BackendEnvironmentName::fromRawValue(c.text);
    ASSERT_TRUE(name.has_value()) << c.text;
    EXPECT_EQ(name->value(), c.expected) << c.text;
    EXPECT_EQ(name->dynamicEnvironment(), c.dynamicEnvironment) << c.text;
    EXPECT_EQ(name->rawValue(), c.text);
  }
}

TEST(BackendEnvironmentNameTest, OtherTextsParseToNothing) {
  for (const char* text : {"", "QA", "Prod", " prod", "prod ", "localPreprod", "qa_x", "qa-a b", "qa-a/b",
                           "qa-e\xCC\x81", "qa-\xC3\xA9", "qa-\xFF", "qa-a\xC3", "qa-a?b", "qa-a#b", "staging", "mock"}) {
    EXPECT_FALSE(BackendEnvironmentName::fromRawValue(text).has_value()) << text;
  }
}

TEST(BackendEnvironmentNameTest, RawValuesOfTheCases) {
  EXPECT_EQ(BackendEnvironmentName::qa().rawValue(), "qa");
  EXPECT_EQ(BackendEnvironmentName::qa("x/y").rawValue(), "qa-x/y");  // written without escaping
  EXPECT_EQ(BackendEnvironmentName::localPreprod().rawValue(), "local-preprod");
}

TEST(BackendDomainsTest, PredefinedValuesKeepTheirRelations) {
  const auto production = BackendDomains::production();
  EXPECT_NE(production.comDomain, production.ioDomain);
  for (const auto& domains : {BackendDomains::staging(), BackendDomains::testing(), BackendDomains::local(),
                              BackendDomains::localPreprod(), BackendDomains::testing("x")}) {
    EXPECT_EQ(domains.comDomain, domains.ioDomain);
  }

  auto local = BackendDomains::local();
  EXPECT_EQ(local.capiSubdomain, std::string(backendconfig::localCapiLabel));
  local.capiSubdomain.reset();
  local.localServices.reset();
  EXPECT_EQ(local, BackendDomains::testing());

  auto localPreprod = BackendDomains::localPreprod();
  EXPECT_EQ(localPreprod.capiSubdomain, std::string(backendconfig::localCapiLabel));
  localPreprod.capiSubdomain.reset();
  localPreprod.localServices.reset();
  EXPECT_EQ(localPreprod, BackendDomains::staging());

  auto dynamic = BackendDomains::testing("feature7");
  EXPECT_EQ(dynamic.capiSubdomain, "feature7." + std::string(backendconfig::dynamicCapiLabel));
  dynamic.capiSubdomain.reset();
  EXPECT_EQ(dynamic, BackendDomains::testing());
  EXPECT_EQ(BackendDomains::testing("").capiSubdomain, "." + std::string(backendconfig::dynamicCapiLabel));
}

TEST(BackendDomainsTest, SelectionRuleAtStart) {
  const struct {
    std::optional<std::string> stored;
    BackendDomains expected;
  } cases[] = {
      {std::nullopt, BackendDomains::production()},
      {"garbage", BackendDomains::production()},
      {"qa-a b", BackendDomains::production()},
      {"prod", BackendDomains::production()},
      {"preprod", BackendDomains::staging()},
      {"qa", BackendDomains::testing()},
      {"qa-feature7", BackendDomains::testing("feature7")},
      {"local", BackendDomains::local()},
      {"local-preprod", BackendDomains::localPreprod()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selectBackendDomains(c.stored), c.expected) << c.stored.value_or("<none>");
  }
}

TEST(BackendDomainsTest, AStoredNameThatNamesNoBackendIsLoggedAndSelectsProduction) {
  const auto recorder = std::make_shared<WarningRecorder>();
  const auto previous = Logger::logSender();
  Logger::setLogSender(recorder);
  const auto domains = selectBackendDomains(std::string("qa-bad name"));
  const auto quiet = selectBackendDomains(std::string("prod"));
  Logger::setLogSender(previous);

  EXPECT_EQ(domains, BackendDomains::production());
  EXPECT_EQ(quiet, BackendDomains::production());
  ASSERT_EQ(recorder->texts().size(), 1u);
  EXPECT_NE(recorder->texts()[0].find("using production"), std::string::npos);
}

TEST(BackendDomainsTest, LocalSetUpsTakeTheirAddressFromALoopbackSetting) {
  const struct {
    const char* setting;
    std::optional<LocalServicesAddress> expected;  // none: the configuration's default
  } cases[] = {
      {"127.0.0.1:9000", LocalServicesAddress{"127.0.0.1", 9000}},
      {"localhost:1", LocalServicesAddress{"localhost", 1}},
      {"127.1.2.3:65535", LocalServicesAddress{"127.1.2.3", 65535}},
      {"127.0.0.1:0", std::nullopt},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1", std::nullopt},
      {"127.0.0.1:80x", std::nullopt},
      {"10.0.0.1:9000", std::nullopt},  // plain http to another machine would carry credentials in the clear
      {"example.com:9000", std::nullopt},
      {"127.0.0.256:9000", std::nullopt},
      {"127.0.0:9000", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    for (const char* name : {"local", "local-preprod"}) {
      const auto domains = selectBackendDomains(std::string(name), std::string(c.setting));
      EXPECT_EQ(domains.localServices, c.expected.value_or(LocalServicesAddress::defaultAddress()))
          << name << " " << c.setting;
    }
  }
  // Only the local set-ups point at an address.
  EXPECT_FALSE(selectBackendDomains(std::string("qa"), std::string("127.0.0.1:9000")).localServices.has_value());
  EXPECT_FALSE(selectBackendDomains(std::nullopt, std::string("127.0.0.1:9000")).localServices.has_value());
}

TEST(BackendDomainsTest, ServiceURLsJoinLabelDomainAndRestOrPointAtTheLocalAddress) {
  const auto production = BackendDomains::production();
  const std::string com(backendconfig::productionComDomain);
  const std::string io(backendconfig::productionIoDomain);
  EXPECT_EQ(production.serviceURL("https", "svc", BackendDomainKind::com, "/a?b=1").value()->absoluteString(),
            "https://svc." + com + "/a?b=1");
  EXPECT_EQ(production.serviceURL("https", "svc", BackendDomainKind::io).value()->absoluteString(),
            "https://svc." + io);
  EXPECT_EQ(production.serviceURL("https", "", BackendDomainKind::com, "/citations").value()->absoluteString(),
            "https://" + com + "/citations");

  BackendDomains local = BackendDomains::local();
  local.localServices = LocalServicesAddress{"127.0.0.1", 4321};
  EXPECT_EQ(local.serviceURL("https", "svc", BackendDomainKind::io, "/x?y").value()->absoluteString(),
            "http://127.0.0.1:4321/x?y");
  EXPECT_EQ(local.serviceURL("wss", "svc", BackendDomainKind::com, "/fpws").value()->absoluteString(),
            "ws://127.0.0.1:4321/fpws");

  BackendDomains broken{"bad domain", "x.example", std::nullopt, std::nullopt};
  const auto failed = broken.serviceURL("https", "svc", BackendDomainKind::com);
  ASSERT_TRUE(failed.isFailure());
  const auto* error = failed.error()->as<foundation::OptionalError<platform::foundation::URL>>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->value(), foundation::OptionalError<platform::foundation::URL>::Case::unexpectedNilError);
  EXPECT_TRUE(broken.serviceURL("https", "svc", BackendDomainKind::io).isSuccess());
}

}  // namespace
}  // namespace lx::services
