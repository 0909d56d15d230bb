#pragma once

// A user-defaults suite in a temporary folder of its own, behind UserDefaultsProtocol. The
// folder becomes the store's root while the object lives and is removed with it.

#include <filesystem>
#include <memory>
#include <string>

#include "Foundation/UserDefaults.h"
#include "LXFoundation/Foundation/UserDefaultsProtocol.h"

namespace lx::services::testing {

class TemporaryUserDefaults {
 public:
  TemporaryUserDefaults();
  ~TemporaryUserDefaults();
  TemporaryUserDefaults(const TemporaryUserDefaults&) = delete;
  TemporaryUserDefaults& operator=(const TemporaryUserDefaults&) = delete;

  // A new handle on the suite, as another process or a restart would open it.
  [[nodiscard]] std::shared_ptr<foundation::UserDefaultsProtocol> open() const;

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  // Named after the folder, so that no two instances share a suite.
  std::string suite_;
};

}  // namespace lx::services::testing
