#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXOAuth2/Core/OAuth2CredentialsKeychain.h"

namespace lx::oauth2 {
namespace {

// Reading the stored credentials happens for every authorized request: the keychain bytes
// decoded into credentials (target: a small part of the 0.2 ms budget of one authorization).
void BM_DecodeStoredCredentials(benchmark::State& state) {
  const OAuth2Credentials credentials(std::string(900, 'a'), std::string(64, 'r'),
                                      Date::fromTimeIntervalSinceReferenceDate(721692800.25),
                                      Date::fromTimeIntervalSinceReferenceDate(724284800.5), "rti-0123456789");
  const auto data = utils::KeychainStoreable<OAuth2Credentials>::makeKeychainData(credentials);
  for (auto _ : state) {
    auto decoded = utils::KeychainStoreable<OAuth2Credentials>::fromKeychainData(data);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_DecodeStoredCredentials);

// A token answer decoded and converted, as every refresh does once.
void BM_DecodeAndConvertTokenAnswer(benchmark::State& state) {
  const std::string body = nlohmann::json{{"access_token", std::string(900, 'a')},
                                          {"refresh_token", std::string(64, 'r')},
                                          {"expires_in", 3600},
                                          {"refresh_token_expires_in", 2592000},
                                          {"rti", "rti-0123456789"}}
                               .dump();
  for (auto _ : state) {
    OAuth2Credentials credentials(nlohmann::json::parse(body).get<OAuth2CredentialsResponse>());
    benchmark::DoNotOptimize(credentials);
  }
}
BENCHMARK(BM_DecodeAndConvertTokenAnswer);

}  // namespace
}  // namespace lx::oauth2
