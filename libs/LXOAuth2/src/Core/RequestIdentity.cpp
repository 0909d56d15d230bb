#include "RequestIdentity.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>

namespace lx::oauth2::detail {

namespace {

using platform::network::URLRequest;

constexpr std::size_t fullyHashedBody = 8192;
constexpr std::size_t edgeBytes = 4096;
constexpr std::size_t samples = 64;
constexpr std::size_t sampleBytes = 16;

void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

std::size_t hashBytes(const std::uint8_t* bytes, std::size_t count) {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

bool isCredentialField(std::string_view name) {
  auto equals = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  return equals(name, "Authorization") || equals(name, "Cookie");
}

std::string lowercased(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::size_t bodyHash(const std::optional<platform::foundation::Data>& body) {
  if (!body) return 0x51ed27;
  const auto& data = *body;
  std::size_t seed = data.size();
  if (data.size() <= fullyHashedBody) {
    combine(seed, hashBytes(data.data(), data.size()));
    return seed;
  }
  combine(seed, hashBytes(data.data(), edgeBytes));
  combine(seed, hashBytes(data.data() + data.size() - edgeBytes, edgeBytes));
  const std::size_t stride = (data.size() - sampleBytes) / samples;
  for (std::size_t i = 0; i < samples; ++i) combine(seed, hashBytes(data.data() + i * stride, sampleBytes));
  return seed;
}

}  // namespace

std::size_t requestHash(const URLRequest& request, bool blankCredentials) {
  std::size_t seed = std::hash<std::string>()(request.url().absoluteString());
  combine(seed, std::hash<std::string>()(request.httpMethod()));
  // Field order does not matter to equality, so the fields are summed.
  std::size_t fields = 0;
  for (const auto& [name, value] : request.headerFields().fields()) {
    if (blankCredentials && isCredentialField(name)) continue;
    std::size_t field = std::hash<std::string>()(lowercased(name));
    combine(field, std::hash<std::string>()(value));
    fields += field;
  }
  combine(seed, fields);
  combine(seed, blankCredentials && !request.headerFields().empty() ? 1 : 0);
  combine(seed, bodyHash(request.httpBody()));
  return seed;
}

bool sameRequest(const URLRequest& a, const URLRequest& b, bool blankCredentials) {
  if (!blankCredentials) return a == b;
  if (a.url() != b.url() || a.httpMethod() != b.httpMethod() || a.timeoutInterval() != b.timeoutInterval() ||
      a.cachePolicy() != b.cachePolicy() || a.httpShouldHandleCookies() != b.httpShouldHandleCookies()) {
    return false;
  }
  const auto& aFields = a.headerFields();
  const auto& bFields = b.headerFields();
  if (aFields.empty() != bFields.empty()) return false;
  auto countOthers = [](const platform::network::HTTPHeaderFields& fields) {
    return std::count_if(fields.fields().begin(), fields.fields().end(),
                         [](const auto& field) { return !isCredentialField(field.first); });
  };
  if (countOthers(aFields) != countOthers(bFields)) return false;
  for (const auto& [name, value] : aFields.fields()) {
    if (isCredentialField(name)) continue;
    if (bFields.value(name) != value) return false;
  }
  return a.httpBody() == b.httpBody();
}

}  // namespace lx::oauth2::detail
