#pragma once

// LogConfigurator: decides where log entries go. A program makes one at start-up with the
// endpoint and identity of its remote log stream, calls configure() once, and then passes
// on who the user is and which installation this is.
//
// Guarantees:
// - configure() installs, as Logger::logSender(), the senders of the running build
//   (RuntimeInfo::environment()):
//     simulator   console (trace, private values shown)
//     debug/stage notification (info), console (trace or debug, private values shown)
//     adhoc       remote ("adhoc", info), notification (info), console (redacted)
//     testflight  remote ("testflight", debug), notification (info), console (redacted)
//     appstore    remote ("prod", info) alone
//   One sender is installed as it is, several as a CompositeLogSender in this order. The
//   redacted consoles log from the level that the user default "LogVerbosity" names:
//   unset, 0 or less, or 2: warn; 1: error; 3: info; 4: debug; 5 and more: trace. In debug
//   and stage builds it only chooses between trace (5 and more) and debug.
// - The configurator keeps no reference to the chain: every call acts on what
//   Logger::logSender() holds at that moment. Identifiers set before configure() reach only
//   the sender installed then.
// - It takes no lock of its own; appendLogger() and removeLogger() change a composite under
//   its lock, or swap the global sender, while other threads may log.

#include <memory>
#include <optional>
#include <string>

#include "Foundation/UserDefaults.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

class LogConfiguratorProtocol {
 public:
  virtual ~LogConfiguratorProtocol() = default;
  // Passes the id to the installed sender (setUserID).
  virtual void setUserIdentifier(std::optional<std::string> identifier) = 0;
  // Passes the user to the installed sender (setUser).
  virtual void setUser(std::optional<LogUser> user) = 0;
  // Passes the installation's container id to the installed sender (setContainerID).
  virtual void setContainerIdentifier(std::optional<std::string> identifier) = 0;
  // Builds and installs the sender chain, then installs `breadcrumbSender` (or none).
  virtual void configure(std::shared_ptr<BreadcrumbSender> breadcrumbSender) = 0;
  // Adds a sender at the end of the chain (making the chain a composite if needed).
  virtual void appendLogger(std::shared_ptr<LogSender> logger) = 0;
  // Removes every occurrence of the sender (by identity); when it is the installed sender
  // itself, the default console sender takes its place.
  virtual void removeLogger(const std::shared_ptr<LogSender>& logger) = 0;
};

class LogConfigurator final : public LogConfiguratorProtocol {
 public:
  LogConfigurator(std::string baseURL, std::string origin, std::string application, std::string version,
                  platform::foundation::UserDefaults defaults);

  [[nodiscard]] const std::string& baseURL() const { return baseURL_; }
  [[nodiscard]] const std::string& origin() const { return origin_; }
  [[nodiscard]] const std::string& application() const { return application_; }
  [[nodiscard]] const std::string& version() const { return version_; }
  [[nodiscard]] const platform::foundation::UserDefaults& defaults() const { return defaults_; }

  void setUserIdentifier(std::optional<std::string> identifier) override;
  void setUser(std::optional<LogUser> user) override;
  void setContainerIdentifier(std::optional<std::string> identifier) override;
  void configure(std::shared_ptr<BreadcrumbSender> breadcrumbSender) override;
  void appendLogger(std::shared_ptr<LogSender> logger) override;
  void removeLogger(const std::shared_ptr<LogSender>& logger) override;

 private:
  [[nodiscard]] LogLevel consoleLevel() const;
  [[nodiscard]] std::shared_ptr<LogSender> makeChain() const;

  const std::string baseURL_;
  const std::string origin_;
  const std::string application_;
  const std::string version_;
  const platform::foundation::UserDefaults defaults_;
};

}  // namespace lx::foundation
