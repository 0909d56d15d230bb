#pragma once

// A caller's say in the server-trust question of a TLS connection.
//
// The standard verification (chain and host name) always runs first and a server that fails
// it is refused without asking the verifier; the verifier can only refuse more (pinning).

#include <functional>
#include <memory>

#include "Foundation/DispatchQueue.h"
#include "Network/TLSOptions.h"

namespace lx::network {

class SecProtocolVerifier {
 public:
  virtual ~SecProtocolVerifier() = default;
  // Calls `completion` exactly once: true keeps the server, false refuses it.
  virtual void verify(const platform::network::SecProtocolMetadata& metadata, const platform::network::SecTrust& trust,
                      const platform::foundation::DispatchQueue& queue, std::function<void(bool)> completion) = 0;
};

// Installs `verifier` as the options' verify block, run on `queue`; the options keep the
// verifier alive.
void setVerifier(platform::network::TLSOptions& options, std::shared_ptr<SecProtocolVerifier> verifier,
                 platform::foundation::DispatchQueue queue);

}  // namespace lx::network
