#pragma once

// Facts about the running application that the service clients need: the debug flag, the
// bundle settings, its folders and the installation's container identifier. The
// application implements it and hands the one instance to the clients.
//
// Guarantees an implementation must give:
// - fetchContainerID() and containerID() return the same identifier on every call for the
//   lifetime of the installation (it may be made on first use); safe from any thread.
// - bundleSettings() never returns null.

#include <memory>
#include <string>

#include "Foundation/URL.h"
#include "LXServices/BundleSettings.h"

namespace lx::services {

class AppService {
 public:
  virtual ~AppService() = default;

  [[nodiscard]] virtual bool isDebug() const = 0;
  [[nodiscard]] virtual std::shared_ptr<const BundleSettings> bundleSettings() const = 0;
  // The application's caches folder.
  [[nodiscard]] virtual platform::foundation::URL cachesURL() const = 0;
  // The application's support-files folder.
  [[nodiscard]] virtual platform::foundation::URL applicationSupportURL() const = 0;
  // The folder of the application's plug-ins.
  [[nodiscard]] virtual platform::foundation::URL pluginURL() const = 0;
  // The installation's container identifier.
  [[nodiscard]] virtual std::string fetchContainerID() = 0;
  // The same identifier; the request headers and the sign-in adapters use this one.
  [[nodiscard]] virtual std::string containerID() = 0;
};

}  // namespace lx::services
