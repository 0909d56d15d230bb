#include "LXServices/Services/Dialect/DialectService.h"

#include <array>
#include <utility>

#include "Foundation/DispatchQueue.h"
#include "Foundation/Locale.h"
#include "LXFoundation/FoundationExtensions/DateExtensions.h"
#include "LXServices/Services/Properties/PropertiesService.h"

namespace lx::services {

using coremodel::CapiDialect;
using foundation::Error;
using foundation::Logger;
using foundation::LXTask;
using platform::foundation::Date;
using platform::foundation::DispatchQueue;
using platform::foundation::OperationQueue;

std::string currentLocaleIdentifier() { return platform::foundation::Locale::current().identifier(); }

CapiDialect localeDefaultDialect(std::string_view localeIdentifier) {
  struct Entry {
    std::string_view identifier;
    CapiDialect dialect;
  };
  static constexpr std::array<Entry, 9> table{{
      {"en_US", CapiDialect::american},
      {"en_GB", CapiDialect::british},
      {"en_BZ", CapiDialect::british},
      {"en_IE", CapiDialect::british},
      {"en_CA", CapiDialect::canadian},
      {"fr_CA", CapiDialect::canadian},
      {"en_AU", CapiDialect::australian},
      {"en_NZ", CapiDialect::australian},
      {"en_IN", CapiDialect::indian},
  }};
  for (const auto& entry : table) {
    if (entry.identifier == localeIdentifier) return entry.dialect;
  }
  return CapiDialect::american;
}

// ---- DialectServiceImpl

std::shared_ptr<DialectServiceImpl> DialectServiceImpl::make(std::shared_ptr<DialectServicePreferences> preferences,
                                                             std::shared_ptr<DialectServiceStorage> storage,
                                                             LocaleIdentifierSource localeIdentifier) {
  auto service = std::shared_ptr<DialectServiceImpl>(
      new DialectServiceImpl(std::move(preferences), std::move(storage), std::move(localeIdentifier)));
  service->reinitDialect();
  return service;
}

DialectServiceImpl::DialectServiceImpl(std::shared_ptr<DialectServicePreferences> preferences,
                                       std::shared_ptr<DialectServiceStorage> storage,
                                       LocaleIdentifierSource localeIdentifier)
    : preferences_(std::move(preferences)),
      storage_(std::move(storage)),
      localeIdentifier_(localeIdentifier ? std::move(localeIdentifier) : LocaleIdentifierSource(currentLocaleIdentifier)),
      logger_(Logger::Name::network()) {}

CapiDialect DialectServiceImpl::localeDefault() const { return localeDefaultDialect(localeIdentifier_()); }

CapiDialect DialectServiceImpl::dialect() const { return dialectSettings_.dialect.value_or(localeDefault()); }

void DialectServiceImpl::apply(const DialectSettings& settings) {
  const bool dialectChanged = settings.dialect != dialectSettings_.dialect;
  dialectSettings_ = settings;
  ++changeCount_;
  if (!dialectChanged) return;
  DispatchQueue::main().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->listeners_.execute(
        [&](DialectServiceListener& listener) { listener.dialectService(*self, self->dialect()); });
  });
}

void DialectServiceImpl::store(CapiDialect dialect, bool locked) {
  preferences_->setDialect(dialect);
  preferences_->setIsDialectLocked(locked);
  apply(DialectSettings{dialect, locked});
}

void DialectServiceImpl::reinitDialect() {
  if (const auto stored = preferences_->dialect()) {
    apply(DialectSettings{*stored, preferences_->isDialectLocked()});
  } else {
    store(localeDefault(), false);
  }
}

std::shared_ptr<LXTask<CapiDialect>> DialectServiceImpl::setDialect(CapiDialect newDialect) {
  const CapiDialect oldDialect = dialect();
  store(newDialect, dialectSettings_.dialectLockedByInstitution);
  const std::uint64_t changeOfThisCall = changeCount_;

  return storage_->setDialect(newDialect)
      ->success(OperationQueue::main(), weak_from_this(),
                [](DialectServiceImpl& self) { self.preferences_->setLastDialectCheckDate(Date::now()); })
      ->catch_(OperationQueue::main(),
               [weak = weak_from_this(), logger = logger_, newDialect, oldDialect, changeOfThisCall](const Error& error) {
                 auto self = weak.lock();
                 // A later change (another save, a reload) is newer than the value this save
                 // replaced: keep it.
                 if (self && self->changeCount_ != changeOfThisCall) {
                   logger.error("Could not save dialect: " + coremodel::description(newDialect) +
                                ", kept the later value: " + coremodel::description(self->dialect()) +
                                ", error: " + foundation::logDescriptionOrSelf(error));
                   return;
                 }
                 if (self) self->store(oldDialect, self->dialectSettings_.dialectLockedByInstitution);
                 logger.error("Could not save dialect: " + coremodel::description(newDialect) +
                              ", restored old value: " + coremodel::description(oldDialect) +
                              ", error: " + foundation::logDescriptionOrSelf(error));
               })
      ->map(OperationQueue::main(), [newDialect] { return newDialect; });
}

std::shared_ptr<LXTask<CapiDialect>> DialectServiceImpl::reloadDialect() {
  return storage_->getDialect()
      ->success(OperationQueue::main(), weak_from_this(),
                [](DialectServiceImpl& self, const DialectSettings& fetched) {
                  if (!fetched.dialect) {
                    // The save runs on its own; its failure is handled (and logged) there.
                    static_cast<void>(self.setDialect(self.localeDefault()));
                    return;
                  }
                  self.store(*fetched.dialect, fetched.dialectLockedByInstitution);
                  self.preferences_->setLastDialectCheckDate(Date::now());
                })
      ->map(OperationQueue::main(), weak_from_this(), [](DialectServiceImpl& self, const DialectSettings& fetched) {
        return fetched.dialect.value_or(self.dialect());
      });
}

std::shared_ptr<LXTask<CapiDialect>> DialectServiceImpl::reloadDialectIfNeeded() {
  if (foundation::isWithin(Date::now(), reloadInterval, preferences_->lastDialectCheckDate())) {
    return LXTask<CapiDialect>::success(dialect());
  }
  return reloadDialect();
}

// ---- DialectServiceNetworkStorage

std::shared_ptr<DialectServiceNetworkStorage> DialectServiceNetworkStorage::make(
    std::shared_ptr<PropertiesService> properties, std::shared_ptr<DialectConfigAPIService> configAPIService) {
  return std::shared_ptr<DialectServiceNetworkStorage>(
      new DialectServiceNetworkStorage(std::move(properties), std::move(configAPIService)));
}

DialectServiceNetworkStorage::DialectServiceNetworkStorage(std::shared_ptr<PropertiesService> properties,
                                                           std::shared_ptr<DialectConfigAPIService> configAPIService)
    : properties_(std::move(properties)), configAPIService_(std::move(configAPIService)) {}

std::shared_ptr<LXTask<DialectSettings>> DialectServiceNetworkStorage::getDialect() {
  return configAPIService_->getDialectSettings()->then(
      OperationQueue::main(), weak_from_this(),
      [](DialectServiceNetworkStorage& self, const DialectSettings& settings) -> std::shared_ptr<LXTask<DialectSettings>> {
        if (settings.dialect) return LXTask<DialectSettings>::success(settings);
        return self.properties_->getProperty(std::string(propertyName))
            ->map(OperationQueue::main(), [](const std::string& text) {
              return DialectSettings{coremodel::capiDialectFromText(text), false};
            });
      });
}

std::shared_ptr<LXTask<void>> DialectServiceNetworkStorage::setDialect(CapiDialect dialect) {
  return properties_->setProperty(std::string(propertyName), coremodel::description(dialect));
}

}  // namespace lx::services
