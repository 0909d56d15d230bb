#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXServices/Services/ServiceTools.h"
#include "LXServices/Services/TrackerReporterService.h"

namespace lx::services {
namespace {

using nlohmann::json;
using platform::foundation::URL;
using Labels = std::map<std::string, std::optional<std::string>>;
using Pairs = std::vector<ServiceTools::QueryPair>;

class RecordingCollector final : public TrackerReporterService::MetricsCollector {
 public:
  void incrementCounter(const std::string& name, const Labels& labels) override { calls.emplace_back(name, labels); }
  std::vector<std::pair<std::string, Labels>> calls;
};

TEST(TrackerReporterServiceTests, CountsEachFailureWithItsLabels) {
  const struct {
    TrackerError error;
    TrackerReporterService::ClientType client;
    Labels labels;
  } rows[] = {
      {TrackerError::httpStatusCode{503}, TrackerReporterService::ClientType::trelk,
       {{"client", "trelk"}, {"eventName", "ev"}, {"error", "httpStatusCode"}, {"errorCode", "503"}}},
      {TrackerError::notReady{}, TrackerReporterService::ClientType::ingestion,
       {{"client", "ingestion"}, {"eventName", "ev"}, {"error", "notReady"}}},
      {TrackerError::generic{foundation::DecodingError::dataCorrupted({})}, TrackerReporterService::ClientType::trelk,
       {{"client", "trelk"}, {"eventName", "ev"}, {"error", "{Domain=LXFoundation.DecodingError, Code=3}"}}},
      {TrackerError::notHTTPResponse{nullptr}, TrackerReporterService::ClientType::trelk,
       {{"client", "trelk"}, {"eventName", "ev"}, {"error", "notHTTPResponse"}}},
      {TrackerError::enqueued{}, TrackerReporterService::ClientType::trelk,
       {{"client", "trelk"}, {"eventName", "ev"}, {"error", "enqueued"}}},
  };
  for (const auto& row : rows) {
    auto collector = std::make_shared<RecordingCollector>();
    TrackerReporterService(collector).handleError(row.error, "ev", row.client);
    ASSERT_EQ(collector->calls.size(), 1u);
    EXPECT_EQ(collector->calls[0].first, "trackerError");
    EXPECT_EQ(collector->calls[0].second, row.labels);
  }
}

TEST(TrackerReporterServiceTests, ErrorAndClientVocabularies) {
  const foundation::Error error(TrackerError(TrackerError::generic{foundation::DecodingError::dataCorrupted({})}));
  EXPECT_EQ(error->errorDomain(), "LXServices.TrackerError");
  EXPECT_EQ(error->errorCode(), 1);
  EXPECT_EQ(error->errorCase()->name, "generic");
  ASSERT_TRUE(error->underlyingError());
  EXPECT_TRUE(error->underlyingError()->is<foundation::DecodingError>());
  EXPECT_FALSE(foundation::Error(TrackerError(TrackerError::notReady{}))->underlyingError());

  EXPECT_EQ(rawValue(TrackerReporterService::ClientType::ingestion), "ingestion");
  EXPECT_EQ(trackerClientTypeFromRawValue("trelk"), TrackerReporterService::ClientType::trelk);
  EXPECT_EQ(trackerClientTypeFromRawValue("Trelk"), std::nullopt);
}

TEST(ServiceToolsTests, QueryComponentsNestWithBrackets) {
  const struct {
    json value;
    Pairs pairs;
  } rows[] = {
      {json::array({1, 2}), {{"a[]", "1"}, {"a[]", "2"}}},
      {json{{"b", 1}}, {{"a[b]", "1"}}},
      {json::array({json{{"b", 1}}}), {{"a[][b]", "1"}}},
      {json{{"b", json{{"c", "x"}}}, {"d", json::array({true})}}, {{"a[b][c]", "x"}, {"a[d][]", "true"}}},
      {"text", {{"a", "text"}}},
      {2.5, {{"a", "2.5"}}},
      {2.0, {{"a", "2.0"}}},
      {-7, {{"a", "-7"}}},
      {nullptr, {{"a", "<null>"}}},
      {json::array(), {}},
      {json::object(), {}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ServiceTools::queryComponents("a", row.value), row.pairs) << row.value.dump();
  }
}

TEST(ServiceToolsTests, QueryComponentsRefuseNestingBeyondTheCap) {
  const auto nested = [](std::size_t depth) {
    json value = 1;
    for (std::size_t i = 0; i < depth; ++i) {
      json wrapped = json::array();
      wrapped.push_back(std::move(value));
      value = std::move(wrapped);
    }
    return value;
  };
  const auto atCap = ServiceTools::queryComponents("a", nested(ServiceTools::maxQueryDepth));
  ASSERT_TRUE(atCap);
  ASSERT_EQ(atCap->size(), 1u);
  EXPECT_EQ(atCap->front().first.size(), 1 + 2 * ServiceTools::maxQueryDepth);
  EXPECT_EQ(ServiceTools::queryComponents("a", nested(ServiceTools::maxQueryDepth + 1)), std::nullopt);
  EXPECT_EQ(ServiceTools::queryComponents("a", nested(100000)), std::nullopt);
  EXPECT_EQ(ServiceTools::addQuery(URL::fromString("https://h/p").value(), {{"a", nested(100)}}), std::nullopt);
}

TEST(ServiceToolsTests, EncodingKeepsOnlyTheAllowedCharacters) {
  EXPECT_EQ(ServiceTools::encodeURIComponent("a b~[c]!'()*-._"), "a%20b%7E%5Bc%5D!'()*-._");
  EXPECT_EQ(ServiceTools::encodeURIComponent("é/&=?#%+"), "%C3%A9%2F%26%3D%3F%23%25%2B");
  EXPECT_EQ(ServiceTools::encodeURIComponent(""), "");
  EXPECT_EQ(ServiceTools::encodeURIComponent("\xC3"), std::nullopt);  // not UTF-8

  EXPECT_EQ(ServiceTools::encodeQueryData({{"a[]", "1 2"}, {"b", "~"}}), "a%5B%5D=1%202&b=%7E");
  EXPECT_EQ(ServiceTools::encodeQueryData({}), "");
  EXPECT_EQ(ServiceTools::encodeQueryData({{"a", "1"}, {"b", "\xFF"}}), std::nullopt);

  // The set can be replaced; later calls use the new one.
  const auto original = ServiceTools::uriComponentAllowedChars();
  EXPECT_TRUE(original.contains(U'!'));
  EXPECT_FALSE(original.contains(U'~'));
  ServiceTools::setUriComponentAllowedChars(foundation::CharacterSet::charactersIn("~"));
  EXPECT_EQ(ServiceTools::encodeURIComponent("a~"), "%61~");
  ServiceTools::setUriComponentAllowedChars(original);
  EXPECT_EQ(ServiceTools::encodeURIComponent("a~"), "a%7E");
}

TEST(ServiceToolsTests, AddQueryAppendsToTheExistingQuery) {
  const struct {
    const char* url;
    std::map<std::string, json> data;
    std::optional<std::string> result;
  } rows[] = {
      {"https://h/p?x=1", {{"y", 2}}, "https://h/p?x=1&y=2"},
      {"https://h/p", {{"a", json{{"b", "c d"}}}, {"e", json::array({1})}}, "https://h/p?a%5Bb%5D=c%20d&e%5B%5D=1"},
      {"https://h/p?x=%20#frag", {{"y", "?"}}, "https://h/p?x=%20&y=%3F#frag"},
      {"https://h/p?", {{"y", 1}}, "https://h/p?y=1"},
      {"https://h/p", {{"y", "\xC3"}}, std::nullopt},
  };
  for (const auto& row : rows) {
    const auto url = ServiceTools::addQuery(URL::fromString(row.url).value(), row.data);
    if (!row.result) {
      EXPECT_EQ(url, std::nullopt) << row.url;
      continue;
    }
    ASSERT_TRUE(url) << row.url;
    EXPECT_EQ(url->absoluteString(), *row.result) << row.url;
  }
}

}  // namespace
}  // namespace lx::services
