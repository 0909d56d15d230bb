#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../../platform/Network/tests/LocalHTTPServer.h"
#include "../../../../platform/Network/tests/WebSocketTestServer.h"
#include "Foundation/RunLoop.h"
#include "Images/RemoteImageLoading.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXUtils/Images/RemoteAssetManager.h"
#include "Network/TLSOptions.h"

namespace lx::utils {
namespace {

namespace fs = std::filesystem;
using lx::network::NetworkServiceError;
using platform::foundation::Image;
using platform::foundation::RunLoop;
using platform::foundation::URL;
using platform::network::URLCache;
using platform::network::URLRequest;
using platform::network::URLSessionConfiguration;
using Server = platform::network::testing::LocalHTTPServer;
using Reply = Server::Reply;

// A PNG header of 2 x 3 pixels: enough for the default decoder.
std::string pngBytes() {
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0\0\0\0\0", 33);
}

const lx_test::TestCertificate& certificate() {
  static const auto* made = new lx_test::TestCertificate(lx_test::makeTestCertificate("IP:127.0.0.1"));
  return *made;
}

URLSessionConfiguration trustingConfiguration() {
  auto configuration = URLSessionConfiguration::ephemeralSessionConfiguration();
  auto options = std::make_shared<platform::network::TLSOptions>();
  options->addTrustedCertificatesPEM(certificate().certificatePEM);
  configuration.tlsOptions = options;
  return configuration;
}

std::unique_ptr<Server> httpsServer(Server::Handler handler) {
  return std::make_unique<Server>(std::move(handler),
                                  std::make_pair(certificate().certificatePEM, certificate().keyPEM));
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "remote-assets-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  [[nodiscard]] URL url(const std::string& name) const { return URL::fileURLWithPath(path_ + "/" + name); }

 private:
  std::string path_;
};

class CountingListener final : public ImageSourceListener {
 public:
  void imageSource(ImageSource&, const ImageRef& didUpdate) override { updates.push_back(didUpdate); }
  std::vector<ImageRef> updates;
};

// The loader's outcome, waited for on the main run loop.
lx::foundation::Result<ImageRef> await(const std::shared_ptr<lx::foundation::LXTask<ImageRef>>& task) {
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return task->result().isReady(); }));
  return task->result().get();
}

TEST(RemoteAssetManagerTest, ADownloadFillsTheSourceAndTheImageCache) {
  auto server = httpsServer([](const Server::Request&) {
    return Reply{200, {{"Content-Type", "image/png"}, {"Cache-Control", "no-cache"}}, pngBytes()};
  });
  auto manager = RemoteAssetManager::make(std::nullopt, std::nullopt, std::nullopt, trustingConfiguration());
  const URL url = *URL::fromString(server->url("/icon.png"));

  auto source = manager->imageSource(url);
  auto listener = std::make_shared<CountingListener>();
  source->listeners().add(listener);
  EXPECT_EQ(source->image(), nullptr);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return listener->updates.size() == 1; }));
  ASSERT_NE(source->image(), nullptr);
  EXPECT_EQ(source->image()->size(), (platform::foundation::CGSize{2, 3}));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->cachedImage(url) == source->image(); }));

  // A second source starts with the cached image and changes to the fresh download.
  auto again = manager->imageSource(url, nullptr);
  const ImageRef cached = again->image();
  EXPECT_EQ(cached, source->image());
  auto againListener = std::make_shared<CountingListener>();
  again->listeners().add(againListener);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return againListener->updates.size() == 1; }));
  EXPECT_NE(again->image(), cached);
  EXPECT_EQ(server->requests().size(), 2U);
}

// What the source does with a failed load (keeps its image) is ImageSource's part; here: every
// kind of failure fails the load, and nothing reaches the image cache.
TEST(RemoteAssetManagerTest, FailedDownloadsFailTheLoadAndStoreNothing) {
  auto server = httpsServer([](const Server::Request& request) {
    if (request.target == "/missing") return Reply{404, {}, "gone"};
    if (request.target == "/text") return Reply{200, {{"Content-Type", "text/html"}}, "<html></html>"};
    if (request.target == "/empty") return Reply{200, {}, ""};
    return Reply{200, {}, "", Reply::Action::close};
  });
  const auto configuration = trustingConfiguration();
  auto manager = RemoteAssetManager::make(std::nullopt, std::nullopt, std::nullopt, configuration);
  enum class Kind { serverError, notAnImage, networkError };
  struct Case {
    const char* path;
    Kind kind;
  } cases[] = {{"/missing", Kind::serverError},
               {"/text", Kind::notAnImage},
               {"/empty", Kind::notAnImage},
               {"/dropped", Kind::networkError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const URL url = *URL::fromString(server->url(c.path));
    auto outcome = await(loadRemoteImage(manager->urlSession(), manager->urlCache(), URLRequest(url)));
    ASSERT_TRUE(outcome.isFailure());
    const auto* error = outcome.error()->as<NetworkServiceError>();
    switch (c.kind) {
      case Kind::serverError:
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->as<NetworkServiceError::serverError>(), nullptr);
        break;
      case Kind::notAnImage:
        EXPECT_TRUE(outcome.error()->matches(lx::foundation::OptionalError<Image>::unexpectedNilError()));
        break;
      case Kind::networkError:
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->as<NetworkServiceError::networkError>(), nullptr);
        break;
    }
    EXPECT_EQ(manager->cachedImage(url), nullptr);
  }
}

TEST(RemoteAssetManagerTest, OnlyHTTPSIsLoadedAlsoAcrossRedirects) {
  Server plain([](const Server::Request&) { return Reply{200, {}, pngBytes()}; });
  auto secure = httpsServer([&](const Server::Request&) {
    return Reply{302, {{"Location", plain.url("/icon.png")}}, ""};
  });
  auto manager = RemoteAssetManager::make(std::nullopt, std::nullopt, std::nullopt, trustingConfiguration());
  const std::string cases[] = {plain.url("/icon.png"), "file:///etc/passwd", "ftp://127.0.0.1/icon.png",
                               secure->url("/redirect")};
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    auto outcome = await(loadRemoteImage(manager->urlSession(), manager->urlCache(), URLRequest(*URL::fromString(text))));
    ASSERT_TRUE(outcome.isFailure());
    EXPECT_NE(outcome.error()->as<NetworkServiceError>(), nullptr);
  }
  EXPECT_TRUE(plain.requests().empty());
  EXPECT_EQ(secure->requests().size(), 1U);
}

TEST(RemoteAssetManagerTest, TheURLCacheOnDiskGivesTheFirstImageOfANewManager) {
  TemporaryFolder folder;
  auto server = httpsServer([](const Server::Request&) {
    return Reply{200, {{"Cache-Control", "max-age=3600"}}, pngBytes()};
  });
  const URL url = *URL::fromString(server->url("/tone.png"));
  {
    auto first = RemoteAssetManager::make(1 << 20, 100 << 20, folder.url("remoteAssets"), trustingConfiguration());
    auto loaded = await(loadRemoteImage(first->urlSession(), first->urlCache(), URLRequest(url)));
    ASSERT_TRUE(loaded.isSuccess());
  }
  auto second = RemoteAssetManager::make(1 << 20, 100 << 20, folder.url("remoteAssets"), trustingConfiguration());
  EXPECT_EQ(second->urlCache()->diskPath(), folder.url("remoteAssets").path());
  auto source = second->imageSource(url);
  ASSERT_NE(source->image(), nullptr) << "decoded from the URL cache before any download";
  auto listener = std::make_shared<CountingListener>();
  source->listeners().add(listener);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return listener->updates.size() == 1; }));
  EXPECT_EQ(server->requests().size(), 1U) << "the fresh stored response answered the download";
}

TEST(RemoteAssetManagerTest, CapacitiesAndTheImageCacheLimit) {
  auto defaults = RemoteAssetManager::make(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(defaults->urlCache()->memoryCapacity(), URLCache::shared()->memoryCapacity());
  EXPECT_EQ(defaults->urlCache()->diskCapacity(), URLCache::shared()->diskCapacity());
  EXPECT_FALSE(defaults->urlCache()->diskPath().has_value());

  auto server = httpsServer([](const Server::Request&) { return Reply{200, {}, pngBytes()}; });
  auto manager = RemoteAssetManager::make(std::nullopt, std::nullopt, std::nullopt, trustingConfiguration(), 2);
  std::vector<URL> urls;
  std::vector<std::shared_ptr<ImageSource>> sources;
  for (const char* path : {"/a.png", "/b.png", "/c.png"}) {
    urls.push_back(*URL::fromString(server->url(path)));
    sources.push_back(manager->imageSource(urls.back()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->cachedImage(urls.back()) != nullptr; }));
  }
  EXPECT_EQ(manager->cachedImage(urls[0]), nullptr);
  EXPECT_NE(manager->cachedImage(urls[1]), nullptr);
}

TEST(RemoteAssetManagerTest, AReleasedManagerStillLetsItsSourceUpdate) {
  auto server = httpsServer([](const Server::Request&) { return Reply{200, {}, pngBytes()}; });
  auto manager = RemoteAssetManager::make(std::nullopt, std::nullopt, std::nullopt, trustingConfiguration());
  auto source = manager->imageSource(*URL::fromString(server->url("/late.png")));
  manager.reset();
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return source->image() != nullptr; }));
}

}  // namespace
}  // namespace lx::utils
