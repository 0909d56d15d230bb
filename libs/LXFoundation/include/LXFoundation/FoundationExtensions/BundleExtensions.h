#pragma once

// Operations on bundles (Foundation/Bundle.h): their kind, the bundle that hosts the running
// code, the common entries of the information dictionary, and the search for resource
// bundles ("<Name>.bundle" folders).
//
// Guarantees:
// - kind() is decided by the bundle folder's extension alone, compared in lower case.
// - The four dictionary entries answer none when there is no dictionary, no such key, or a
//   value that is not text.
// - host() is found once, on first use from any thread, and kept for the process.
// - resources() caches its answer per class for the process (on the serial queue "Cache");
//   resourceBundle() caches nothing.
// - Both searches stop the process when the bundle they search from has no resource
//   folder ("Could not get resourceURL of the bundle").

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "Foundation/Bundle.h"

namespace lx::foundation {

using platform::foundation::Bundle;

// What kind of bundle a folder is, by its extension.
class BundleKind {
 public:
  enum class Case { unknown, app, framework, appex };

  static BundleKind app() { return BundleKind(Case::app, {}); }
  static BundleKind framework() { return BundleKind(Case::framework, {}); }
  static BundleKind appex() { return BundleKind(Case::appex, {}); }
  // Any other extension, lower-cased (empty when there is none).
  static BundleKind unknown(std::string extension) { return BundleKind(Case::unknown, std::move(extension)); }

  [[nodiscard]] Case value() const { return case_; }
  // The extension of an unknown kind; empty for the others.
  [[nodiscard]] const std::string& extension() const { return extension_; }

  friend bool operator==(const BundleKind&, const BundleKind&) = default;

 private:
  BundleKind(Case value, std::string extension) : case_(value), extension_(std::move(extension)) {}
  Case case_;
  std::string extension_;
};

// A class as the resource search needs it: its identity (the cache key), its name as
// "Module.Class" (the module names the resource bundle) and an address in its code (whose
// bundle is the fallback).
struct ClassReference {
  std::type_index identity;
  std::string name;
  const void* codeAddress;

  // The reference of C, named `name` ("Module.Class").
  template <class C>
  [[nodiscard]] static ClassReference of(std::string name) {
    return {std::type_index(typeid(C)), std::move(name), &typeid(C)};
  }
};

[[nodiscard]] BundleKind kind(const Bundle& bundle);

// The bundle that hosts the running code: for a main bundle that is a framework or an
// application extension, the bundle two folders above it when one opens there; otherwise
// the main bundle.
[[nodiscard]] std::shared_ptr<Bundle> host();

// "CFBundleName", "CFBundleDisplayName", "CFBundleShortVersionString", "CFBundleVersion".
[[nodiscard]] std::optional<std::string> name(const Bundle& bundle);
[[nodiscard]] std::optional<std::string> displayName(const Bundle& bundle);
[[nodiscard]] std::optional<std::string> bundleShortVersionString(const Bundle& bundle);
[[nodiscard]] std::optional<std::string> bundleVersion(const Bundle& bundle);

// The resource bundle "<Module>.bundle" of the class's module, searched from the main
// bundle; otherwise the bundle that holds the class's code. Cached per class.
[[nodiscard]] std::shared_ptr<Bundle> resources(const ClassReference& forClass);

// The bundle "<name>.bundle" found from `bundle`, or null.
[[nodiscard]] std::shared_ptr<Bundle> resourceBundle(std::string_view with, const Bundle& in);

}  // namespace lx::foundation
