#pragma once

// TLS options of a connection: extra trust anchors and a verify block that may refuse a
// server after the standard checks passed.
//
// Guarantees:
// - The standard verification always runs first: the peer's chain against the trust anchors
//   and the host name (or IP address) against its certificate. A server that fails it is
//   refused and the verify block is not asked.
// - The verify block can only refuse more: its answer true keeps the standard verdict, false
//   refuses the server. A block that does not answer within verifyTimeout refuses.
// - The block runs on the queue it was installed with, never on the connection's thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Data.h"
#include "Foundation/DispatchQueue.h"

struct ssl_ctx_st;

namespace platform::network {

// What a verify block learns of the handshake (the platform's sec_protocol_metadata).
struct SecProtocolMetadata {
  std::string serverName;
  // "TLSv1.3", "TLSv1.2", ...
  std::string negotiatedProtocolVersion;
  std::string negotiatedCipherSuite;
};

// The server trust (the platform's sec_trust): the host asked for and the peer's
// certificates, leaf first, in DER.
struct SecTrust {
  std::string host;
  std::vector<foundation::Data> certificateChain;
};

class TLSOptions {
 public:
  using VerifyCompletion = std::function<void(bool)>;
  using VerifyBlock = std::function<void(const SecProtocolMetadata&, const SecTrust&, VerifyCompletion)>;

  static constexpr double verifyTimeout = 30.0;

  TLSOptions() = default;

  // Installs the verify block (sec_protocol_options_set_verify_block); it runs on `queue`.
  void setVerifyBlock(VerifyBlock block, foundation::DispatchQueue queue);
  [[nodiscard]] bool hasVerifyBlock() const { return verify_ != nullptr; }
  // Trusts the certificates of a PEM text besides the system's anchors; false when the text
  // holds no certificate.
  bool addTrustedCertificatesPEM(const std::string& pem);
  [[nodiscard]] bool hasTrustedCertificates() const { return !trustedPEM_.empty(); }

  // Sets these options on an OpenSSL client context about to connect to `host`: the extra
  // anchors, host-name checking, and the verify block after the standard verification.
  // The context keeps the options alive. False when the context could not be set up.
  [[nodiscard]] static bool applyTo(const std::shared_ptr<const TLSOptions>& options, ssl_ctx_st* context,
                                    const std::string& host);

 private:
  struct Verify {
    VerifyBlock block;
    foundation::DispatchQueue queue;
  };
  std::shared_ptr<const Verify> verify_;
  std::vector<std::string> trustedPEM_;

  friend struct TLSVerification;
};

}  // namespace platform::network
