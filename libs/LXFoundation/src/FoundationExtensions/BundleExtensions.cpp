#include "LXFoundation/FoundationExtensions/BundleExtensions.h"

#include <algorithm>
#include <cctype>

#include "BundleResourceSearch.h"
#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {
namespace {

std::optional<std::string> textEntry(const Bundle& bundle, const std::string& key) {
  const auto value = bundle.object(key);
  if (!value || !value->asString()) return std::nullopt;
  return *value->asString();
}

bool isFrameworkOrExtension(const Bundle& bundle) {
  const auto value = kind(bundle).value();
  return value == BundleKind::Case::framework || value == BundleKind::Case::appex;
}

std::shared_ptr<Bundle> firstBundleNamed(std::string_view name, const Bundle& bundle) {
  const std::string folder = std::string(name) + ".bundle";
  for (const auto& searchFolder : bundlesearch::searchFolders(bundle)) {
    if (auto found = Bundle::open(searchFolder / folder)) return found;
  }
  return nullptr;
}

}  // namespace

namespace bundlesearch {

std::vector<std::filesystem::path> searchFolders(const Bundle& bundle) {
  const auto& resourceURL = bundle.resourceURL();
  if (!resourceURL) fatalError("Could not get resourceURL of the bundle");
  if (isFrameworkOrExtension(bundle)) return {*resourceURL / ".." / "..", *resourceURL};
  return {*resourceURL};
}

std::shared_ptr<Bundle> hostOf(const std::shared_ptr<Bundle>& main) {
  if (main && isFrameworkOrExtension(*main)) {
    if (auto host = Bundle::open(main->bundleURL() / ".." / "..")) return host;
  }
  return main;
}

ResourceBundleCache::ResourceBundleCache() : queue_("Cache") {}

std::shared_ptr<Bundle> ResourceBundleCache::resources(const ClassReference& forClass, const Bundle& main) {
  if (auto cached = queue_.sync([&]() -> std::shared_ptr<Bundle> {
        auto found = bundles_.find(forClass.identity);
        return found == bundles_.end() ? nullptr : found->second;
      })) {
    return cached;
  }
  const std::string_view name = forClass.name;
  const std::string_view module = name.substr(0, name.find('.'));
  auto bundle = firstBundleNamed(module, main);
  if (!bundle) bundle = Bundle::containing(forClass.codeAddress);
  queue_.sync([&] { bundles_[forClass.identity] = bundle; });
  return bundle;
}

}  // namespace bundlesearch

BundleKind kind(const Bundle& bundle) {
  auto url = bundle.bundleURL();
  if (!url.has_filename()) url = url.parent_path();  // "Name.app/"
  std::string extension = url.extension().string();
  if (!extension.empty()) extension.erase(0, 1);  // the leading "."
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "app") return BundleKind::app();
  if (extension == "framework") return BundleKind::framework();
  if (extension == "appex") return BundleKind::appex();
  return BundleKind::unknown(std::move(extension));
}

std::shared_ptr<Bundle> host() {
  static const auto* hosting = new std::shared_ptr<Bundle>(bundlesearch::hostOf(Bundle::main()));
  return *hosting;
}

std::optional<std::string> name(const Bundle& bundle) { return textEntry(bundle, "CFBundleName"); }

std::optional<std::string> displayName(const Bundle& bundle) { return textEntry(bundle, "CFBundleDisplayName"); }

std::optional<std::string> bundleShortVersionString(const Bundle& bundle) {
  return textEntry(bundle, "CFBundleShortVersionString");
}

std::optional<std::string> bundleVersion(const Bundle& bundle) { return textEntry(bundle, "CFBundleVersion"); }

std::shared_ptr<Bundle> resources(const ClassReference& forClass) {
  static auto* cache = new bundlesearch::ResourceBundleCache;
  return cache->resources(forClass, *Bundle::main());
}

std::shared_ptr<Bundle> resourceBundle(std::string_view with, const Bundle& in) { return firstBundleNamed(with, in); }

}  // namespace lx::foundation
