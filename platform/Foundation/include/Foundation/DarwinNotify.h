#pragma once

// DarwinNotifyCenter: name-only notifications between the processes of one user.
//
// Guarantees:
// - A posted name reaches every registration for that name in every process of the same
//   user that uses the same folder, this process included. A notification carries nothing
//   but its name; several posts of one name may arrive as several deliveries, never merged.
// - Transport: each centre that has registrations binds one Unix datagram socket in its
//   folder; posting sends one datagram to every socket there. The folder is the user's
//   runtime folder ($XDG_RUNTIME_DIR/com.lexivolta.notify, else /tmp/com.lexivolta.notify-<uid>);
//   it is created with mode 0700 and refused unless it is a real directory owned by the
//   caller's effective user with no group or other access.
// - Every received datagram is checked against the sender's kernel-supplied credentials
//   (SCM_CREDENTIALS): one from another user, without credentials, or not of our format is
//   dropped. Names are 1 to maximumNameLength bytes without NUL; others give invalidName.
// - Handlers run asynchronously on the queue given at registration, never on the receiving
//   thread and never inside post(). A handler whose registration was cancelled before its
//   turn came does not run.
// - Sockets of processes that ended are removed by the next post that finds them.
// - All members may be called from any thread.
//
//   auto& center = DarwinNotifyCenter::shared();
//   auto registration = center.registerDispatch("com.lexivolta.refresh", DispatchQueue::main(),
//                                               [](const std::string& name) { reload(); });
//   center.post("com.lexivolta.refresh");
//   center.cancel(registration.token);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/DispatchQueue.h"

namespace platform::foundation {

enum class DarwinNotifyStatus {
  ok,
  invalidName,   // empty, too long, or holding a NUL byte
  invalidToken,  // not a live registration of this centre
  failed,        // the folder or a socket could not be set up (reported through the log handler)
};

class DarwinNotifyCenter {
 public:
  using Token = std::int64_t;
  using Handler = std::function<void(const std::string& name)>;

  struct Registration {
    DarwinNotifyStatus status;
    Token token;  // meaningful only when status is ok
  };

  static constexpr std::size_t maximumNameLength = 1024;

  // The process's centre over the user's runtime folder; never destroyed.
  [[nodiscard]] static DarwinNotifyCenter& shared();
  // The user's runtime folder (not created here).
  [[nodiscard]] static std::string userDirectory();
  [[nodiscard]] static bool isValidName(std::string_view name);

  // A centre over `directory`, which is made (0700) and checked at first use. Centres over
  // the same folder reach each other, in one process or several.
  explicit DarwinNotifyCenter(std::string directory);
  ~DarwinNotifyCenter();
  DarwinNotifyCenter(const DarwinNotifyCenter&) = delete;
  DarwinNotifyCenter& operator=(const DarwinNotifyCenter&) = delete;

  [[nodiscard]] const std::string& directory() const;

  // Sends `name` to every registration of every process using the folder.
  [[nodiscard]] DarwinNotifyStatus post(std::string_view name);
  // Calls `handler` with the name on `queue` for every notification of `name` from now until
  // the token is cancelled.
  [[nodiscard]] Registration registerDispatch(std::string_view name, DispatchQueue queue, Handler handler);
  // Ends a registration; invalidToken when it is not (or no longer) one of this centre.
  DarwinNotifyStatus cancel(Token token);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::foundation
