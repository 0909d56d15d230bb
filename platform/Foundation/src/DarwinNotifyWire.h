#pragma once

// The datagrams of DarwinNotifyCenter and the checks on what arrives.
//
// A datagram is the four bytes "LXDN" followed by the name. The receiving socket has
// SO_PASSCRED set, so the kernel attaches the sender's real credentials to every datagram.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation::darwin_notify {

inline constexpr std::string_view magic = "LXDN";

[[nodiscard]] std::string encode(std::string_view name);

// The name a datagram carries, or none when it must be dropped: sent by another user
// (`senderUser` none means the kernel attached no credentials), cut short by the receive
// buffer, of another format, or carrying an invalid name.
[[nodiscard]] std::optional<std::string> decode(std::string_view datagram, bool truncated,
                                                std::optional<uid_t> senderUser, uid_t expectedUser);

enum class ReceiveOutcome { name, dropped, empty, failed };

struct Received {
  ReceiveOutcome outcome;
  std::string name;  // for ReceiveOutcome::name
};

// Reads one datagram from `socket` without waiting and decodes it for `expectedUser`:
// `empty` when nothing is queued, `failed` when the socket reports an error.
[[nodiscard]] Received receive(int socket, uid_t expectedUser);

// Turns on the credentials that receive() checks.
[[nodiscard]] bool enableCredentials(int socket);

}  // namespace platform::foundation::darwin_notify
