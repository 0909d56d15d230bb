#include "Foundation/Bundle.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace platform::foundation {
namespace {

std::optional<PropertyListValue::Dictionary> readInfo(const std::filesystem::path& bundle) {
  std::ifstream in(bundle / "Contents" / "Info.json", std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto value = PropertyListValue::fromJSONText(text.str());
  if (!value || !value->asDictionary()) return std::nullopt;
  return *value->asDictionary();
}

// The bundle folder around a file: <Name>.app when the file sits in
// <Name>.app/Contents/MacOS (or .../Contents/Frameworks), else the file's folder.
std::filesystem::path bundleFolderOf(const std::filesystem::path& file) {
  const auto folder = file.parent_path();
  const auto contents = folder.parent_path();
  if (contents.filename() == "Contents" && (folder.filename() == "MacOS" || folder.filename() == "Frameworks")) {
    return contents.parent_path();
  }
  return folder;
}

std::filesystem::path executablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() / "unknown" : path;
}

std::mutex& mainMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<Bundle>& installedMain() {
  static auto* bundle = new std::shared_ptr<Bundle>;
  return *bundle;
}

}  // namespace

Bundle::Bundle(std::filesystem::path url, std::optional<PropertyListValue::Dictionary> info,
               std::optional<std::filesystem::path> resourceURL)
    : url_(std::move(url)), info_(std::move(info)), resourceURL_(std::move(resourceURL)) {}

std::shared_ptr<Bundle> Bundle::open(const std::filesystem::path& url) {
  std::error_code error;
  if (!std::filesystem::is_directory(url, error)) return nullptr;
  auto resources = url / "Contents" / "Resources";
  std::optional<std::filesystem::path> resourceURL;
  if (std::filesystem::is_directory(resources, error)) {
    resourceURL = resources;
  } else {
    resourceURL = url;
  }
  return std::make_shared<Bundle>(url, readInfo(url), resourceURL);
}

std::shared_ptr<Bundle> Bundle::make(std::filesystem::path url, std::optional<PropertyListValue::Dictionary> info,
                                     std::optional<std::filesystem::path> resourceURL) {
  return std::make_shared<Bundle>(std::move(url), std::move(info), std::move(resourceURL));
}

std::shared_ptr<Bundle> Bundle::main() {
  std::lock_guard lock(mainMutex());
  auto& bundle = installedMain();
  if (!bundle) {
    std::filesystem::path url;
    if (const char* named = std::getenv("LX_MAIN_BUNDLE"); named != nullptr && *named != '\0') {
      url = named;
    } else {
      url = bundleFolderOf(executablePath());
    }
    bundle = open(url);
    if (!bundle) bundle = make(url, std::nullopt, url);
  }
  return bundle;
}

void Bundle::setMain(std::shared_ptr<Bundle> bundle) {
  std::lock_guard lock(mainMutex());
  installedMain() = std::move(bundle);
}

std::shared_ptr<Bundle> Bundle::containing(const void* codeAddress) {
  Dl_info info{};
  if (::dladdr(codeAddress, &info) == 0 || info.dli_fname == nullptr) return main();
  std::error_code error;
  auto file = std::filesystem::weakly_canonical(info.dli_fname, error);
  if (error) return main();
  auto bundle = open(bundleFolderOf(file));
  return bundle ? bundle : main();
}

std::optional<PropertyListValue> Bundle::object(const std::string& infoDictionaryKey) const {
  if (!info_) return std::nullopt;
  auto found = info_->find(infoDictionaryKey);
  if (found == info_->end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  auto value = object("CFBundleIdentifier");
  if (!value || !value->asString()) return std::nullopt;
  return *value->asString();
}

}  // namespace platform::foundation
