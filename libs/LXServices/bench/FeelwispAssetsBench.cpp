// cachedImage() reads the stored PNG of an emotion on the caller's (user-interface) thread on
// every call. Target: under 1 ms a call over 1,000 calls, for a 64 x 64 picture.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "LXServices/Services/Feelwisp/FeelwispAssetsLocalStorage.h"
#include "support/FeelwispTestSupport.h"

#include "AppKit/NSImage.h"

namespace {

using lx::services::FeelwispAssetsLocalStorageImpl;
using lx::services::FileManager;

void BM_RetrieveStoredImage(benchmark::State& state) {
  lx::services::testing::TemporaryFolder folder;
  FeelwispAssetsLocalStorageImpl storage(FileManager::defaultManager(),
                                         platform::foundation::URL::fileURLWithPath((folder.path() / "Feelwisp").string()),
                                         nullptr);
  const auto image = platform::appkit::imageWithData(lx::services::testing::makePNG(64, 64));
  if (!image || storage.store(*image, "happy").isFailure()) {
    state.SkipWithError("cannot store the fixture");
    return;
  }
  for (auto _ : state) {
    auto read = storage.retrieveImage("happy");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_RetrieveStoredImage)->Iterations(1'000)->Unit(benchmark::kMicrosecond);

}  // namespace
