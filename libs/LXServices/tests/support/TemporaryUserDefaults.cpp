#include "support/TemporaryUserDefaults.h"

#include <stdlib.h>

#include <system_error>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::services::testing {

namespace {

// The platform store behind the interface, owning its suite handle.
class OwnedPlatformUserDefaults final : public foundation::UserDefaultsProtocol {
 public:
  explicit OwnedPlatformUserDefaults(const std::string& suite) : store_(suite), defaults_(store_) {}

  [[nodiscard]] std::optional<platform::foundation::PropertyListValue> object(const std::string& key) const override {
    return defaults_.object(key);
  }
  [[nodiscard]] std::optional<std::string> string(const std::string& key) const override { return defaults_.string(key); }
  [[nodiscard]] std::optional<platform::foundation::PropertyListValue::Dictionary> dictionary(
      const std::string& key) const override {
    return defaults_.dictionary(key);
  }
  [[nodiscard]] std::optional<platform::foundation::Data> data(const std::string& key) const override {
    return defaults_.data(key);
  }
  [[nodiscard]] bool bool_(const std::string& key) const override { return defaults_.bool_(key); }
  void set(std::optional<platform::foundation::PropertyListValue> value, const std::string& key) override {
    defaults_.set(std::move(value), key);
  }
  void removeObject(const std::string& key) override { defaults_.removeObject(key); }
  bool synchronize() override { return defaults_.synchronize(); }

 private:
  platform::foundation::UserDefaults store_;
  foundation::PlatformUserDefaults defaults_;
};

}  // namespace

TemporaryUserDefaults::TemporaryUserDefaults() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-services-defaults-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) foundation::fatalError("Cannot make a temporary defaults folder");
  folder_ = pattern;
  suite_ = "com.lexivolta.tests." + folder_.filename().string();
  platform::foundation::UserDefaults::setRootDirectory(folder_);
}

TemporaryUserDefaults::~TemporaryUserDefaults() {
  platform::foundation::UserDefaults::setRootDirectory(std::nullopt);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::shared_ptr<foundation::UserDefaultsProtocol> TemporaryUserDefaults::open() const {
  return std::make_shared<OwnedPlatformUserDefaults>(suite_);
}

}  // namespace lx::services::testing
