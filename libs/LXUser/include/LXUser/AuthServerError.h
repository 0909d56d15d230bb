#pragma once

// The account backend's refusal of a request about the user: the error body {"error": reason}
// and the block reason that a 403 answer carries.
//
// Guarantees:
// - analyzeAuthResponse() adds no failure of its own: an error body that is not such JSON
//   (empty, not JSON, no "error" text) only leaves the server error without error info.
// - blockReason() never fails; it gives a reason only for a serverError with status 403 whose
//   error info is an AuthServerErrorInfo.
// - Every type here is a plain value, usable from any thread.
//
//   analyzeAuthResponse(service->authorizeAndLoad(request))
//       ->catch_(OperationQueue::main(), [](const Error& error) {
//         if (blockReason(error) == AuthBlockReason::clientPolicyViolation()) showBlocked();
//       });

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"

namespace lx::user {

// The body {"error": reason} of a refused request. Read from JSON only; never written.
struct AuthServerErrorInfo final : network::NetworkServiceServerErrorInfo {
  std::string reason;

  AuthServerErrorInfo() = default;
  explicit AuthServerErrorInfo(std::string reason) : reason(std::move(reason)) {}

  // "{ error: client_policy_violation }".
  [[nodiscard]] std::string errorDescriptionDetails() const override;

  friend bool operator==(const AuthServerErrorInfo& a, const AuthServerErrorInfo& b) { return a.reason == b.reason; }
};

// "error" must be present and a string; other keys are ignored. Throws the decoding error.
void from_json(const nlohmann::json& json, AuthServerErrorInfo& info);

// Why the backend blocks the user. Any text is a reason; equal texts are equal reasons.
struct AuthBlockReason {
  std::string rawValue;

  [[nodiscard]] static const AuthBlockReason& clientPolicyViolation();  // "client_policy_violation"
  [[nodiscard]] static const AuthBlockReason& standWithUkraine();       // "stand_with_ukraine"

  friend bool operator==(const AuthBlockReason&, const AuthBlockReason&) = default;
};

// The status analysis of the network layer with AuthServerErrorInfo as the reading of error
// bodies: 200 to 299 passes on; 400 to 599 fails with serverError carrying the decoded body
// (or none); any other status fails with serverError without error info.
[[nodiscard]] network::NetworkResponseTask analyzeAuthResponse(const network::NetworkResponseTask& task);

// The block reason of a serverError with status 403 and an AuthServerErrorInfo; else none.
[[nodiscard]] std::optional<AuthBlockReason> blockReason(const network::NetworkServiceError& error);
// The same for any error: none unless it is a NetworkServiceError.
[[nodiscard]] std::optional<AuthBlockReason> blockReason(const foundation::Error& error);

}  // namespace lx::user
