#pragma once

// Which English dialect the user writes in, and whether the user's institution has fixed it:
// kept in memory, in local preferences (there at once after a restart) and on the user's
// account on the server, in step.
//
// Guarantees of DialectServiceImpl:
// - Used from the main thread; takes no locks. The steps after a request run on the main
//   operation queue.
// - dialect() is never empty: without a kept dialect it is the default of the current
//   locale, computed afresh on each call.
// - Each change of the kept dialect (not of the lock alone) schedules one block on the main
//   dispatch queue that tells every live listener the dialect current when the block runs.
// - setDialect() keeps the new dialect at once and saves it; a failed save restores the old
//   dialect, unless the settings changed again in the meantime (then the later value stays),
//   logs the failure and fails the task with the storage's error. The check date moves only
//   after a successful save or a reload that brought a dialect.
// - A failed reload changes nothing and logs nothing.
// - When the service is gone before a request finishes, the steps after it are skipped (the
//   failure of a save is still logged); a reload then fails with
//   LXTaskError::ownerDeallocated.
//
//   auto service = DialectServiceImpl::make(preferences, DialectServiceNetworkStorage::make(properties, configAPI));
//   service->listeners().add(listener);
//   service->reloadDialectIfNeeded();

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"
#include "LXCoreModel/CapiDialect.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXServices/Services/ConfigAPI/ConfigAPIService.h"
#include "LXServices/Services/ConfigAPI/ConfigAPISettings.h"

namespace lx::services {

class DialectService;
class PropertiesService;

class DialectServiceListener {
 public:
  virtual ~DialectServiceListener() = default;
  virtual void dialectService(DialectService& service, coremodel::CapiDialect didChangeDialect) = 0;
};

// The local copy, kept between runs by the application.
class DialectServicePreferences {
 public:
  virtual ~DialectServicePreferences() = default;

  // None before the first run.
  [[nodiscard]] virtual std::optional<coremodel::CapiDialect> dialect() const = 0;
  virtual void setDialect(std::optional<coremodel::CapiDialect> dialect) = 0;
  [[nodiscard]] virtual bool isDialectLocked() const = 0;
  virtual void setIsDialectLocked(bool locked) = 0;
  // When the dialect was last taken from, or saved to, the server.
  [[nodiscard]] virtual std::optional<platform::foundation::Date> lastDialectCheckDate() const = 0;
  virtual void setLastDialectCheckDate(std::optional<platform::foundation::Date> date) = 0;
};

// The server copy.
class DialectServiceStorage {
 public:
  virtual ~DialectServiceStorage() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<DialectSettings>> getDialect() = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setDialect(coremodel::CapiDialect dialect) = 0;
};

class DialectService {
 public:
  virtual ~DialectService() = default;

  [[nodiscard]] virtual foundation::MulticastDelegate<DialectServiceListener>& listeners() = 0;
  // dialectLockedByInstitution of the kept settings.
  [[nodiscard]] virtual bool isLocked() const = 0;
  // The kept dialect; the locale default when none is kept.
  [[nodiscard]] virtual coremodel::CapiDialect dialect() const = 0;
  // Keeps `dialect` (the lock is not checked: callers that honour it check first) and saves
  // it; yields it once saved.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<coremodel::CapiDialect>> setDialect(
      coremodel::CapiDialect dialect) = 0;
  // The kept dialect without a request when the last check is less than 24 hours old (and
  // not in the future); otherwise reloadDialect().
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<coremodel::CapiDialect>> reloadDialectIfNeeded() = 0;
  // Fetches the server's settings and keeps them; without a dialect there, saves the locale
  // default. Yields the fetched dialect, else the kept one.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<coremodel::CapiDialect>> reloadDialect() = 0;
  // Takes the settings from the preferences again (writing the locale default when they
  // hold none).
  virtual void reinitDialect() = 0;
};

// Gives the identifier of the current locale ("en_US", "fr_CA").
using LocaleIdentifierSource = std::function<std::string()>;

// The identifier of the user's locale, as ICU reads it from the environment.
[[nodiscard]] std::string currentLocaleIdentifier();

// The dialect for a locale identifier, compared exactly: "en_US" american; "en_GB", "en_BZ",
// "en_IE" british; "en_CA", "fr_CA" canadian; "en_AU", "en_NZ" australian; "en_IN" indian;
// any other american.
[[nodiscard]] coremodel::CapiDialect localeDefaultDialect(std::string_view localeIdentifier);

class DialectServiceImpl final : public DialectService, public std::enable_shared_from_this<DialectServiceImpl> {
 public:
  // The interval within which reloadDialectIfNeeded() sends no request: 24 hours.
  static constexpr platform::foundation::TimeInterval reloadInterval = 86400.0;

  // Creates the service and does what reinitDialect() does.
  [[nodiscard]] static std::shared_ptr<DialectServiceImpl> make(
      std::shared_ptr<DialectServicePreferences> preferences, std::shared_ptr<DialectServiceStorage> storage,
      LocaleIdentifierSource localeIdentifier = currentLocaleIdentifier);

  [[nodiscard]] foundation::MulticastDelegate<DialectServiceListener>& listeners() override { return listeners_; }
  [[nodiscard]] bool isLocked() const override { return dialectSettings_.dialectLockedByInstitution; }
  [[nodiscard]] coremodel::CapiDialect dialect() const override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<coremodel::CapiDialect>> setDialect(
      coremodel::CapiDialect dialect) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<coremodel::CapiDialect>> reloadDialectIfNeeded() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<coremodel::CapiDialect>> reloadDialect() override;
  void reinitDialect() override;

 private:
  DialectServiceImpl(std::shared_ptr<DialectServicePreferences> preferences,
                     std::shared_ptr<DialectServiceStorage> storage, LocaleIdentifierSource localeIdentifier);

  [[nodiscard]] coremodel::CapiDialect localeDefault() const;
  // Keeps `settings`; when the dialect changed, schedules the listeners' notification.
  void apply(const DialectSettings& settings);
  // Writes the settings to the preferences, then applies them.
  void store(coremodel::CapiDialect dialect, bool locked);

  foundation::MulticastDelegate<DialectServiceListener> listeners_;
  std::shared_ptr<DialectServicePreferences> preferences_;
  std::shared_ptr<DialectServiceStorage> storage_;
  LocaleIdentifierSource localeIdentifier_;
  foundation::Logger logger_;
  DialectSettings dialectSettings_;
  // Counts the changes of the settings, so a failed save rolls back only its own change.
  std::uint64_t changeCount_ = 0;
};

// The server copy: read from the configuration service's language settings, falling back to
// the user property "dialectStrong"; written to that property only.
class DialectServiceNetworkStorage final : public DialectServiceStorage,
                                           public std::enable_shared_from_this<DialectServiceNetworkStorage> {
 public:
  static constexpr std::string_view propertyName = "dialectStrong";

  [[nodiscard]] static std::shared_ptr<DialectServiceNetworkStorage> make(
      std::shared_ptr<PropertiesService> properties, std::shared_ptr<DialectConfigAPIService> configAPIService);

  // The language settings when they hold a dialect; otherwise the property's dialect (none
  // for any text that is not exactly a dialect's) and no lock. Fails with
  // LXTaskError::ownerDeallocated when the storage is gone before the settings arrive.
  [[nodiscard]] std::shared_ptr<foundation::LXTask<DialectSettings>> getDialect() override;
  // Sets the property to the dialect's text ("british").
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setDialect(coremodel::CapiDialect dialect) override;

 private:
  DialectServiceNetworkStorage(std::shared_ptr<PropertiesService> properties,
                               std::shared_ptr<DialectConfigAPIService> configAPIService);

  std::shared_ptr<PropertiesService> properties_;
  std::shared_ptr<DialectConfigAPIService> configAPIService_;
};

}  // namespace lx::services
