#pragma once

// Why a checking socket closed, and what the client should do about it.
//
// - CAPIDisconnectReason: the WebSocket close codes (RFC 6455), the service's own 4xxx codes,
//   and -1 and 0 for the client's own cases. Any other number, 1013 and 1014 included, is no
//   reason.
// - CAPIDisconnectCategory: "invalidAuth" (do not reconnect), "forbidden" (reconnect after a
//   long pause), "serverError", "networkError" and "unknown" (reconnect with backoff).
// - disconnectCategory(error): the first matching rule wins: no error is unknown; 401 and 4001
//   are invalidAuth; 403 is forbidden; -1011 and 500...599 are serverError; a server-side
//   reason is serverError; everything else is unknown for a server-side error and
//   networkError for a client-side one.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "LXNetwork/WebSocket/WebSocketError.h"

namespace lx::coreapi {

enum class CAPIDisconnectReason : std::int64_t {
  unknown = -1,
  closedByClient = 0,
  normalClosure = 1000,
  idleTimeout = 1001,
  protocolError = 1002,
  unsupportedData = 1003,
  undefined = 1004,
  noStatus = 1005,
  closedAbnormally = 1006,
  invalidData = 1007,
  policyViolation = 1008,
  messageTooBig = 1009,
  mandatoryExtension = 1010,
  serverError = 1011,
  serviceRestart = 1012,
  tlsHandshakeFailure = 1015,
  badRequest = 4000,
  unauthorized = 4001,
  serverShutdown = 4002,
  serverOverloaded = 4003,
  documentNotFound = 4004,
  preconditionFailed = 4012,
  tooManyRequests = 4029,
};

// Every reason, in declaration order.
inline constexpr std::array<CAPIDisconnectReason, 23> allDisconnectReasons = {
    CAPIDisconnectReason::unknown,          CAPIDisconnectReason::closedByClient,
    CAPIDisconnectReason::normalClosure,    CAPIDisconnectReason::idleTimeout,
    CAPIDisconnectReason::protocolError,    CAPIDisconnectReason::unsupportedData,
    CAPIDisconnectReason::undefined,        CAPIDisconnectReason::noStatus,
    CAPIDisconnectReason::closedAbnormally, CAPIDisconnectReason::invalidData,
    CAPIDisconnectReason::policyViolation,  CAPIDisconnectReason::messageTooBig,
    CAPIDisconnectReason::mandatoryExtension, CAPIDisconnectReason::serverError,
    CAPIDisconnectReason::serviceRestart,   CAPIDisconnectReason::tlsHandshakeFailure,
    CAPIDisconnectReason::badRequest,       CAPIDisconnectReason::unauthorized,
    CAPIDisconnectReason::serverShutdown,   CAPIDisconnectReason::serverOverloaded,
    CAPIDisconnectReason::documentNotFound, CAPIDisconnectReason::preconditionFailed,
    CAPIDisconnectReason::tooManyRequests,
};

[[nodiscard]] constexpr std::int64_t rawValue(CAPIDisconnectReason reason) { return static_cast<std::int64_t>(reason); }
// The reason whose code is `rawValue`, none for any other number.
[[nodiscard]] std::optional<CAPIDisconnectReason> disconnectReason(std::int64_t rawValue);
// Whether the reason means the service closed or failed: closedAbnormally, policyViolation,
// serverError, serviceRestart, serverShutdown, serverOverloaded, tooManyRequests.
[[nodiscard]] bool isServerSideReason(CAPIDisconnectReason reason);

enum class CAPIDisconnectCategory { invalidAuth, forbidden, serverError, networkError, unknown };

inline constexpr std::array<CAPIDisconnectCategory, 5> allDisconnectCategories = {
    CAPIDisconnectCategory::invalidAuth, CAPIDisconnectCategory::forbidden, CAPIDisconnectCategory::serverError,
    CAPIDisconnectCategory::networkError, CAPIDisconnectCategory::unknown};

// The case name: "invalidAuth", "forbidden", "serverError", "networkError", "unknown".
[[nodiscard]] std::string_view rawValue(CAPIDisconnectCategory category);
[[nodiscard]] std::optional<CAPIDisconnectCategory> disconnectCategory(std::string_view rawValue);

// The platform's "bad server response" URL error code.
inline constexpr std::int64_t badServerResponseURLErrorCode = -1011;

[[nodiscard]] CAPIDisconnectCategory disconnectCategory(const std::optional<network::WebSocketError>& error);

}  // namespace lx::coreapi
