// getHTTPHeaders() runs once per backend request. Target: under 2 µs a call over 100,000
// calls, with a signed-in user (three cookies, the CSRF header) and an enrollment token.

#include <benchmark/benchmark.h>

#include <memory>

#include "LXServices/HeadersProvider.h"
#include "support/AppServiceFakes.h"
#include "support/ServicesTestSupport.h"

namespace {

using lx::services::HeadersProvider;
using lx::services::testing::FakeAppService;
using lx::services::testing::FakeAuthDataProvider;
using lx::services::testing::TestBackendEnvironment;

std::shared_ptr<TestBackendEnvironment> makeEnvironment() {
  auto environment = std::make_shared<TestBackendEnvironment>("http://127.0.0.1:1");
  environment->values.origin = "https://desktop.lexivolta.example.com";
  environment->values.clientType = "macExtension";
  return environment;
}

void BM_GetHTTPHeadersSignedIn(benchmark::State& state) {
  auto auth = std::make_shared<FakeAuthDataProvider>();
  auth->setAuthData(lx::oauth2::UserAuthData(std::string(600, 'a'), std::string(40, 'c'), std::nullopt));
  auth->setTrustedDeviceIdentifier(std::string(36, 'd'));
  HeadersProvider provider(std::make_shared<FakeAppService>(), makeEnvironment(), std::string("org-enrollment"));
  provider.setAuthDataProvider(auth);
  for (auto _ : state) benchmark::DoNotOptimize(provider.getHTTPHeaders());
}
BENCHMARK(BM_GetHTTPHeadersSignedIn)->Iterations(100000)->Unit(benchmark::kNanosecond);

void BM_GetHTTPHeadersSignedOut(benchmark::State& state) {
  HeadersProvider provider(std::make_shared<FakeAppService>(), makeEnvironment(), std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(provider.getHTTPHeaders());
}
BENCHMARK(BM_GetHTTPHeadersSignedOut)->Iterations(100000)->Unit(benchmark::kNanosecond);

}  // namespace
