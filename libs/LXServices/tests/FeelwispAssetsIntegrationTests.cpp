#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsCloudStorage.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsLocalStorage.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsManager.h"
#include "NetworkTesting/LocalServer.h"
#include "support/ClientTestNetwork.h"
#include "support/FeelwispTestSupport.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using platform::foundation::Date;
using platform::foundation::ScopedClock;
using platform::foundation::URL;
using platform::foundation::VirtualClock;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::TemporaryFolder;
using testing::TestBackendEnvironment;
using testing::awaitTaskResult;
using testing::makeAssetBundle;
using testing::makeClientTestNetworkService;
using testing::pngText;
using testing::pumpMainUntil;
using CloudCase = FeelwispAssetsCloudStorageError::Case;
using ManagerCase = FeelwispAssetsManagerError::Case;

// 2024-03-05 14:07:09 UTC in the header forms a host may send.
constexpr double kMarch2024 = 1'709'647'629;
const char* const kLastModified = "Tue, 05 Mar 2024 14:07:09 GMT";

ServerReply lastModified(const std::string& value) {
  ServerReply reply;
  reply.headers = {{"Last-Modified", value}};
  return reply;
}

ServerReply png(std::uint32_t size = 4) { return ServerReply::text(200, pngText(size, size)); }

std::optional<CloudCase> cloudFailure(const foundation::Result<Date>& result) {
  if (result.isSuccess()) return std::nullopt;
  const auto* error = result.error()->as<FeelwispAssetsCloudStorageError>();
  return error ? std::optional<CloudCase>(error->errorCaseValue()) : std::nullopt;
}

class FeelwispAssetsIntegrationTests : public ::testing::Test {
 protected:
  LocalServer server;
  std::shared_ptr<TestBackendEnvironment> environment = std::make_shared<TestBackendEnvironment>(server.url());
  std::shared_ptr<FeelwispAssetsCloudStorageImpl> cloud = std::make_shared<FeelwispAssetsCloudStorageImpl>(
      makeClientTestNetworkService(), *environment, FeelwispAssetsManagerImpl::workQueue());
  TemporaryFolder folder;
  std::filesystem::path directory = folder.path() / "Feelwisp";
  std::shared_ptr<FeelwispAssetsLocalStorageImpl> storage = std::make_shared<FeelwispAssetsLocalStorageImpl>(
      FileManager::defaultManager(), URL::fileURLWithPath(directory.string()), makeAssetBundle(folder.path(), {"builtin"}));
  std::shared_ptr<FeelwispAssetsManagerImpl> manager = FeelwispAssetsManagerImpl::make(cloud, storage, 2);

  // The manager's answer for `id`, waited for on the main run loop.
  foundation::Result<utils::ImageRef> fetch(const std::string& id) {
    struct Answer {
      std::mutex mutex;
      std::optional<foundation::Result<utils::ImageRef>> result;
      std::atomic<int> calls{0};
    };
    auto answer = std::make_shared<Answer>();
    manager->fetchImage(EmotionID(id), [answer](foundation::Result<utils::ImageRef> result) {
      std::lock_guard lock(answer->mutex);
      answer->result = std::move(result);
      ++answer->calls;
    });
    EXPECT_TRUE(pumpMainUntil([&] { return answer->calls.load() > 0; }));
    std::lock_guard lock(answer->mutex);
    EXPECT_EQ(answer->calls.load(), 1);
    return *answer->result;
  }

  static std::optional<ManagerCase> managerFailure(const foundation::Result<utils::ImageRef>& result) {
    if (result.isSuccess()) return std::nullopt;
    const auto* error = result.error()->as<FeelwispAssetsManagerError>();
    return error ? std::optional<ManagerCase>(error->errorCaseValue()) : std::nullopt;
  }

  std::size_t heads(const std::string& id = "happy") const { return server.count("HEAD", "/emoji/v1/" + id + ".svg"); }
  std::size_t gets(const std::string& id = "happy") const { return server.count("GET", "/emoji/v1/" + id + ".2x.png"); }
};

TEST_F(FeelwispAssetsIntegrationTests, TheModificationDateIsAskedForAtMostOnceADay) {
  VirtualClock clock;
  ScopedClock scope(clock);
  server.route("HEAD", "/emoji/v1/happy.svg", [](const RecordedRequest&) { return lastModified(kLastModified); });

  const auto first = awaitTaskResult(cloud->fetchLastModifiedDate(EmotionID("happy")));
  ASSERT_TRUE(first.isSuccess());
  EXPECT_EQ(first.value()->timeIntervalSince1970(), kMarch2024);
  EXPECT_EQ(heads(), 1u);
  EXPECT_EQ(server.requests().front().target, "/emoji/v1/happy.svg");

  clock.advance(86'399.0);
  EXPECT_EQ(awaitTaskResult(cloud->fetchLastModifiedDate(EmotionID("happy"))).value()->timeIntervalSince1970(), kMarch2024);
  EXPECT_EQ(heads(), 1u);
  clock.advance(2.0);
  EXPECT_TRUE(awaitTaskResult(cloud->fetchLastModifiedDate(EmotionID("happy"))).isSuccess());
  EXPECT_EQ(heads(), 2u);
}

TEST_F(FeelwispAssetsIntegrationTests, LastModifiedInEveryHTTPDateForm) {
  const struct {
    const char* header;
    std::optional<double> date;  // none: failedToCreateDate
  } cases[] = {
      {"Tue, 05 Mar 2024 14:07:09 GMT", kMarch2024},
      {"Tue, 5 Mar 2024 14:07:09 +0000", kMarch2024},
      {"Tue, 05 Mar 2024 16:07:09 +0200", kMarch2024},
      {"Tuesday, 05-Mar-24 14:07:09 GMT", kMarch2024},
      {"Tue Mar  5 14:07:09 2024", kMarch2024},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string id = "tone" + std::to_string(index++);  // a fresh cache entry per case
    server.route("HEAD", "/emoji/v1/" + id + ".svg", [&](const RecordedRequest&) { return lastModified(c.header); });
    const auto result = awaitTaskResult(cloud->fetchLastModifiedDate(EmotionID(id)));
    if (c.date) {
      ASSERT_TRUE(result.isSuccess());
      EXPECT_EQ(result.value()->timeIntervalSince1970(), *c.date);
    } else {
      ASSERT_EQ(cloudFailure(result), CloudCase::failedToCreateDate);
      EXPECT_EQ(result.error()->as<FeelwispAssetsCloudStorageError>()->headerValue(), c.header);
      EXPECT_FALSE(cloud->assetsInfoCache().get(EmotionID(id)));
    }
  }
  server.route("HEAD", "/emoji/v1/bare.svg", [](const RecordedRequest&) { return ServerReply(); });
  const auto missing = awaitTaskResult(cloud->fetchLastModifiedDate(EmotionID("bare")));
  EXPECT_EQ(cloudFailure(missing), CloudCase::missingLastModifiedHeader);
  EXPECT_EQ(missing.error()->as<FeelwispAssetsCloudStorageError>()->emotionID(), EmotionID("bare"));
}

TEST_F(FeelwispAssetsIntegrationTests, ImageBytesAreDownloadedAtTheScale) {
  server.route("GET", "/emoji/v1/happy.3x.png", [](const RecordedRequest&) { return png(); });
  const auto bytes = awaitTaskResult(cloud->fetchImageData(EmotionID("happy"), 3));
  ASSERT_TRUE(bytes.isSuccess());
  EXPECT_EQ(*bytes.value(), testing::makePNG(4, 4));
}

TEST_F(FeelwispAssetsIntegrationTests, IdsThatAreNoSafePathSegmentNeverReachTheHost) {
  for (const std::string& id : std::vector<std::string>{"../../x", "a/b", "", "a?b", "a%2Fb", "é", std::string(65, 'a')}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cloudFailure(awaitTaskResult(cloud->fetchLastModifiedDate(EmotionID(id)))), CloudCase::invalidEmotionID);
    const auto bytes = awaitTaskResult(cloud->fetchImageData(EmotionID(id), 2));
    ASSERT_TRUE(bytes.isFailure());
    EXPECT_TRUE(bytes.error()->is<FeelwispAssetsCloudStorageError>());
    EXPECT_EQ(managerFailure(fetch(id)), ManagerCase::failedToDownloadAndSaveAsset);
    EXPECT_EQ(manager->cachedImage(EmotionID(id)), nullptr);
  }
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST_F(FeelwispAssetsIntegrationTests, DownloadsWhenTheHostHasANewerImage) {
  server.route("HEAD", "/emoji/v1/happy.svg", [](const RecordedRequest&) { return lastModified(kLastModified); });
  server.route("GET", "/emoji/v1/happy.2x.png", [](const RecordedRequest&) { return png(6); });

  // No file, no built-in image: the distant past is older than anything.
  EXPECT_EQ(manager->cachedImage(EmotionID("happy")), nullptr);
  const auto first = fetch("happy");
  ASSERT_TRUE(first.isSuccess());
  EXPECT_EQ((*first.value())->size().width, 6);
  EXPECT_EQ(gets(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(directory / "happy.png"));
  EXPECT_TRUE(manager->cachedImage(EmotionID("happy")));

  // The stored file is newer than the host's date now: no second download.
  EXPECT_TRUE(fetch("happy").isSuccess());
  EXPECT_EQ(gets(), 1u);
}

TEST_F(FeelwispAssetsIntegrationTests, TheBuiltInImageCountsAsModifiedEarlyIn2023) {
  const struct {
    const char* header;
    bool downloads;
  } cases[] = {
      {"Mon, 23 Jan 2023 23:00:01 GMT", true},
      {"Mon, 23 Jan 2023 23:00:00 GMT", false},  // equal dates need no update
      {"Sun, 01 Jan 2023 00:00:00 GMT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::filesystem::remove_all(directory);
    server.clearRequests();
    cloud->assetsInfoCache().set(EmotionID("builtin"), std::nullopt);
    server.route("HEAD", "/emoji/v1/builtin.svg", [&](const RecordedRequest&) { return lastModified(c.header); });
    server.route("GET", "/emoji/v1/builtin.2x.png", [](const RecordedRequest&) { return png(9); });
    const auto image = fetch("builtin");
    ASSERT_TRUE(image.isSuccess());
    EXPECT_EQ(gets("builtin"), c.downloads ? 1u : 0u);
    EXPECT_EQ((*image.value())->size().width, c.downloads ? 9 : 4);
  }
}

TEST_F(FeelwispAssetsIntegrationTests, AFailedCheckForcesADownload) {
  server.route("HEAD", "/emoji/v1/happy.svg", [](const RecordedRequest&) { return ServerReply(); });  // no Last-Modified
  server.route("GET", "/emoji/v1/happy.2x.png", [](const RecordedRequest&) { return png(); });
  ASSERT_TRUE(fetch("happy").isSuccess());
  EXPECT_EQ(gets(), 1u);
}

TEST_F(FeelwispAssetsIntegrationTests, BytesThatAreNoImageAreNotStored) {
  server.route("HEAD", "/emoji/v1/happy.svg", [](const RecordedRequest&) { return lastModified(kLastModified); });
  std::string truncated = pngText(4, 4);
  truncated.resize(truncated.size() - 5);
  for (const std::string& body : {std::string("<html>not found</html>"), truncated}) {
    server.route("GET", "/emoji/v1/happy.2x.png", [&](const RecordedRequest&) { return ServerReply::text(200, body); });
    EXPECT_EQ(managerFailure(fetch("happy")), ManagerCase::failedToCreateImageFromData);
    EXPECT_FALSE(std::filesystem::exists(directory / "happy.png"));
    cloud->assetsInfoCache().set(EmotionID("happy"), std::nullopt);
    manager = FeelwispAssetsManagerImpl::make(cloud, storage, 2);  // no retry pause from the failure
  }
}

TEST_F(FeelwispAssetsIntegrationTests, AFailedStoreStillDeliversTheImage) {
  std::ofstream(folder.path() / "plain") << "x";
  storage = std::make_shared<FeelwispAssetsLocalStorageImpl>(
      FileManager::defaultManager(), URL::fileURLWithPath((folder.path() / "plain" / "sub").string()), nullptr);
  manager = FeelwispAssetsManagerImpl::make(cloud, storage, 2);
  server.route("HEAD", "/emoji/v1/happy.svg", [](const RecordedRequest&) { return lastModified(kLastModified); });
  server.route("GET", "/emoji/v1/happy.2x.png", [](const RecordedRequest&) { return png(); });
  const auto image = fetch("happy");
  ASSERT_TRUE(image.isSuccess());
  EXPECT_TRUE(*image.value());
}

TEST_F(FeelwispAssetsIntegrationTests, AHostThatIsDownCostsNoRequestPerCall) {
  VirtualClock clock;
  ScopedClock scope(clock);
  server.setFallback([](const RecordedRequest&) { return ServerReply::drop(); });

  // Nothing on disk: the check fails, the download fails, and the next calls within the pause
  // send nothing.
  for (int call = 0; call < 5; ++call) {
    EXPECT_EQ(managerFailure(fetch("happy")), ManagerCase::failedToDownloadAndSaveAsset);
  }
  EXPECT_EQ(heads(), 1u);
  EXPECT_EQ(gets(), 1u);
  for (int call = 0; call < 5; ++call) EXPECT_EQ(managerFailure(fetch("builtin")), ManagerCase::failedToDownloadAndSaveAsset);
  EXPECT_EQ(heads("builtin"), 1u);
  EXPECT_EQ(gets("builtin"), 1u);
  EXPECT_TRUE(manager->cachedImage(EmotionID("builtin")));  // the built-in image stays available

  // After the pause the host is asked again, once.
  clock.advance(301.0);
  EXPECT_EQ(managerFailure(fetch("happy")), ManagerCase::failedToDownloadAndSaveAsset);
  EXPECT_EQ(managerFailure(fetch("happy")), ManagerCase::failedToDownloadAndSaveAsset);
  EXPECT_EQ(heads(), 2u);
  EXPECT_EQ(gets(), 2u);
}

TEST_F(FeelwispAssetsIntegrationTests, AFailingCheckWithAWorkingDownloadDownloadsOncePerPause) {
  VirtualClock clock;
  ScopedClock scope(clock);
  // The check fails with a status of its own (a dropped connection may be retried by the client).
  server.route("HEAD", "/emoji/v1/happy.svg", [](const RecordedRequest&) { return ServerReply::text(503, ""); });
  server.route("GET", "/emoji/v1/happy.2x.png", [](const RecordedRequest&) { return png(); });
  for (int call = 0; call < 4; ++call) ASSERT_TRUE(fetch("happy").isSuccess());
  EXPECT_EQ(heads(), 1u);
  EXPECT_EQ(gets(), 1u);
  clock.advance(301.0);
  ASSERT_TRUE(fetch("happy").isSuccess());
  EXPECT_EQ(heads(), 2u);
  EXPECT_EQ(gets(), 2u);
}

// A cloud storage whose freshness check the test answers by hand.
class ManualCloudStorage final : public FeelwispAssetsCloudStorage {
 public:
  std::shared_ptr<foundation::LXAsyncTask<Date>> pending;
  std::atomic<int> downloads{0};

  std::shared_ptr<foundation::LXTask<Date>> fetchLastModifiedDate(const EmotionID&) override {
    auto task = foundation::LXTask<Date>::startAsync([](const std::shared_ptr<foundation::LXAsyncTask<Date>>&) {});
    pending = task;
    return task;
  }
  std::shared_ptr<foundation::LXTask<platform::foundation::Data>> fetchImageData(const EmotionID&, std::int64_t) override {
    ++downloads;
    return foundation::LXTask<platform::foundation::Data>::success(testing::makePNG(2, 2));
  }
};

TEST_F(FeelwispAssetsIntegrationTests, AManagerReleasedDuringTheCheckCompletesWithCancelled) {
  auto manual = std::make_shared<ManualCloudStorage>();
  auto released = FeelwispAssetsManagerImpl::make(manual, storage, 2);
  std::atomic<int> calls{0};
  std::optional<foundation::Result<utils::ImageRef>> result;
  std::mutex mutex;
  released->fetchImage(EmotionID("happy"), [&](foundation::Result<utils::ImageRef> answer) {
    std::lock_guard lock(mutex);
    result = std::move(answer);
    ++calls;
  });
  ASSERT_TRUE(pumpMainUntil([&] { return manual->pending != nullptr; }));
  released.reset();
  manual->pending->resolve(Date::distantFuture());
  ASSERT_TRUE(pumpMainUntil([&] { return calls.load() > 0; }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(managerFailure(*result), ManagerCase::cancelled);
  EXPECT_EQ(manual->downloads.load(), 0);
}

}  // namespace
}  // namespace lx::services
