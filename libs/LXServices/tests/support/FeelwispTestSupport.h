#pragma once

// Fixtures of the tone-image tests: well-formed PNG bytes of a given size, a temporary folder
// that is removed with its content, and a bundle whose asset folder holds given images.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/Data.h"

namespace lx::services::testing {

// A complete PNG of width x height RGBA pixels (stored, uncompressed zlib data).
[[nodiscard]] platform::foundation::Data makePNG(std::uint32_t width, std::uint32_t height);
// The same bytes as a text, for a LocalServer reply body.
[[nodiscard]] std::string pngText(std::uint32_t width, std::uint32_t height);

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A bundle at <folder>/App.app whose asset folder holds one PNG per name.
[[nodiscard]] std::shared_ptr<platform::foundation::Bundle> makeAssetBundle(const std::filesystem::path& folder,
                                                                            const std::vector<std::string>& imageNames);

}  // namespace lx::services::testing
