#pragma once

// The pieces behind host() and resources(), apart from their process-wide state so that
// tests can run them on bundles of their own.

#include <filesystem>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/FoundationExtensions/BundleExtensions.h"

namespace lx::foundation::bundlesearch {

// Where resource bundles of `bundle` are looked for: two folders above its resource folder,
// then the resource folder, for frameworks and application extensions; the resource folder
// alone otherwise. Stops the process when there is no resource folder.
[[nodiscard]] std::vector<std::filesystem::path> searchFolders(const Bundle& bundle);

// The host of a process whose main bundle is `main`.
[[nodiscard]] std::shared_ptr<Bundle> hostOf(const std::shared_ptr<Bundle>& main);

// The answers of resources(), per class, guarded by a serial queue labelled "Cache".
class ResourceBundleCache {
 public:
  ResourceBundleCache();
  // The cached bundle of the class, or the search from `main` (then cached).
  [[nodiscard]] std::shared_ptr<Bundle> resources(const ClassReference& forClass, const Bundle& main);

 private:
  platform::foundation::DispatchQueue queue_;
  std::unordered_map<std::type_index, std::shared_ptr<Bundle>> bundles_;
};

}  // namespace lx::foundation::bundlesearch
