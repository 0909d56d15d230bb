#include "LXNetwork/GenericNetworkService/SecProtocolVerifier.h"

namespace lx::network {

void setVerifier(platform::network::TLSOptions& options, std::shared_ptr<SecProtocolVerifier> verifier,
                 platform::foundation::DispatchQueue queue) {
  options.setVerifyBlock(
      [verifier = std::move(verifier), queue](const platform::network::SecProtocolMetadata& metadata,
                                              const platform::network::SecTrust& trust,
                                              platform::network::TLSOptions::VerifyCompletion completion) {
        verifier->verify(metadata, trust, queue, std::move(completion));
      },
      queue);
}

}  // namespace lx::network
