#include "LXCoreApi/backend/ClientVersion.h"

#include "LXFoundation/FoundationExtensions/BundleExtensions.h"
#include "LXUtils/Runtime/RuntimeHacks.h"

namespace lx::coreapi {
std::optional<std::string> mobileSpellVersion(const platform::foundation::Bundle& bundle) {
  const auto lexivolta = bundle.object("Lexivolta");
  if (!lexivolta || lexivolta->asDictionary() == nullptr) return std::nullopt;
  const auto& dictionary = *lexivolta->asDictionary();
  const auto found = dictionary.find("lx-mobile-spell-version");
  if (found == dictionary.end() || found->second.asString() == nullptr) return std::nullopt;
  return *found->second.asString();
}

std::string clientVersionString() {
  auto bundle = platform::foundation::Bundle::main();
  if (!bundle) return "";
  return clientVersionString(*bundle, [](std::string_view name) {
    return utils::RuntimeHacks::Class::make({name}).isSuccess();
  });
}

std::string clientVersionString(const platform::foundation::Bundle& mainBundle,
                                const std::function<bool(std::string_view)>& isClassLoaded) {
  auto shortVersion = foundation::bundleShortVersionString(mainBundle);
  if (!shortVersion) return "";
  if (!isClassLoaded("MobileSpell")) return *shortVersion;
  auto mobileSpell = mobileSpellVersion(mainBundle);
  if (!mobileSpell) return *shortVersion;
  return *shortVersion + "+" + *mobileSpell;
}

}  // namespace lx::coreapi
