#pragma once

// Bundles: folders that hold a program, a library or resources, with an information
// dictionary.
//
// Layout of a bundle folder B (our own convention): B/Contents/Info.json holds the
// information dictionary (a JSON object, PropertyList.h), B/Contents/Resources the resources.
// The main bundle is the folder named by the environment variable LX_MAIN_BUNDLE; otherwise
// the "<Name>.app" folder when the executable sits in <Name>.app/Contents/MacOS, otherwise
// the executable's own folder. A program (or a test) may install a main bundle of its own
// with setMain(), for instance one made with an information dictionary in memory.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/PropertyList.h"

namespace platform::foundation {

class Bundle {
 public:
  // The bundle at `url`, or null when there is no folder there.
  [[nodiscard]] static std::shared_ptr<Bundle> open(const std::filesystem::path& url);
  // A bundle at `url` with the given information dictionary (the folder need not exist).
  [[nodiscard]] static std::shared_ptr<Bundle> make(std::filesystem::path url,
                                                    std::optional<PropertyListValue::Dictionary> infoDictionary,
                                                    std::optional<std::filesystem::path> resourceURL = std::nullopt);

  [[nodiscard]] static std::shared_ptr<Bundle> main();
  // Installs the main bundle; null goes back to the one found from the executable.
  static void setMain(std::shared_ptr<Bundle> bundle);
  // The bundle of the executable or shared library that holds `codeAddress`: the bundle
  // folder around that file, or its own folder.
  [[nodiscard]] static std::shared_ptr<Bundle> containing(const void* codeAddress);

  [[nodiscard]] const std::filesystem::path& bundleURL() const { return url_; }
  [[nodiscard]] const std::optional<std::filesystem::path>& resourceURL() const { return resourceURL_; }
  [[nodiscard]] const std::optional<PropertyListValue::Dictionary>& infoDictionary() const { return info_; }
  [[nodiscard]] std::optional<PropertyListValue> object(const std::string& infoDictionaryKey) const;
  // The information entry "CFBundleIdentifier", when it is a text.
  [[nodiscard]] std::optional<std::string> bundleIdentifier() const;

  Bundle(std::filesystem::path url, std::optional<PropertyListValue::Dictionary> info,
         std::optional<std::filesystem::path> resourceURL);

 private:
  std::filesystem::path url_;
  std::optional<PropertyListValue::Dictionary> info_;
  std::optional<std::filesystem::path> resourceURL_;
};

}  // namespace platform::foundation
