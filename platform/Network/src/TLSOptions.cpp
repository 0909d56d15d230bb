#include "Network/TLSOptions.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::network {

void TLSOptions::setVerifyBlock(VerifyBlock block, foundation::DispatchQueue queue) {
  verify_ = block ? std::make_shared<const Verify>(Verify{std::move(block), std::move(queue)}) : nullptr;
}

bool TLSOptions::addTrustedCertificatesPEM(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) return false;
  X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
  ERR_clear_error();
  if (certificate == nullptr) return false;
  X509_free(certificate);
  trustedPEM_.push_back(pem);
  return true;
}

// What a context keeps for its verify callback.
struct TLSVerification {
  std::shared_ptr<const TLSOptions> options;
  std::string host;

  static int index() {
    static const int value = SSL_CTX_get_ex_new_index(
        0, nullptr, nullptr, nullptr,
        [](void*, void* pointer, CRYPTO_EX_DATA*, int, long, void*) { delete static_cast<TLSVerification*>(pointer); });
    return value;
  }

  // Runs after OpenSSL's own check of each certificate; asks the verify block only about a
  // chain that passed, once, at the leaf.
  static int verifyCallback(int preverifyOK, X509_STORE_CTX* store) {
    if (preverifyOK != 1) return 0;
    if (X509_STORE_CTX_get_error_depth(store) != 0) return 1;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (ssl == nullptr) return 0;
    auto* verification = static_cast<TLSVerification*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), index()));
    if (verification == nullptr || !verification->options->verify_) return 1;
    if (!verification->ask(ssl, store)) {
      X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
      return 0;
    }
    return 1;
  }

  bool ask(SSL* ssl, X509_STORE_CTX* store) const {
    SecProtocolMetadata metadata;
    const char* serverName = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    metadata.serverName = serverName != nullptr ? serverName : host;
    metadata.negotiatedProtocolVersion = SSL_get_version(ssl);
    const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl);
    if (cipher == nullptr) cipher = SSL_get_pending_cipher(ssl);
    if (cipher != nullptr) metadata.negotiatedCipherSuite = SSL_CIPHER_get_name(cipher);
    SecTrust trust;
    trust.host = host;
    if (STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(store)) {
      for (int i = 0; i < sk_X509_num(chain); ++i) {
        X509* certificate = sk_X509_value(chain, i);
        const int length = i2d_X509(certificate, nullptr);
        if (length <= 0) continue;
        foundation::Data der(static_cast<std::size_t>(length));
        unsigned char* out = der.data();
        i2d_X509(certificate, &out);
        trust.certificateChain.push_back(std::move(der));
      }
    }
    struct Answer {
      std::mutex mutex;
      std::condition_variable cv;
      std::optional<bool> value;
    };
    auto answer = std::make_shared<Answer>();
    const auto verify = options->verify_;
    verify->queue.async([verify, metadata, trust, answer] {
      verify->block(metadata, trust, [answer](bool accepted) {
        std::lock_guard lock(answer->mutex);
        if (!answer->value) answer->value = accepted;
        answer->cv.notify_all();
      });
    });
    std::unique_lock lock(answer->mutex);
    answer->cv.wait_for(lock, std::chrono::duration<double>(TLSOptions::verifyTimeout),
                        [&] { return answer->value.has_value(); });
    return answer->value.value_or(false);
  }
};

bool TLSOptions::applyTo(const std::shared_ptr<const TLSOptions>& options, ssl_ctx_st* context, const std::string& host) {
  if (context == nullptr || host.empty()) return false;
  if (options) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const auto& pem : options->trustedPEM_) {
      std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
      while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, certificate);
        X509_free(certificate);
      }
      ERR_clear_error();
    }
  }
  // Host names are checked inside the chain verification, so the verify block only ever
  // sees a server that passed both.
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
  std::string bareHost = host;
  if (bareHost.size() > 2 && bareHost.front() == '[' && bareHost.back() == ']') bareHost = bareHost.substr(1, bareHost.size() - 2);
  if (X509_VERIFY_PARAM_set1_ip_asc(param, bareHost.c_str()) != 1) {
    ERR_clear_error();
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host(param, bareHost.c_str(), 0) != 1) return false;
  }
  auto verification = std::make_unique<TLSVerification>(TLSVerification{options, bareHost});
  delete static_cast<TLSVerification*>(SSL_CTX_get_ex_data(context, TLSVerification::index()));
  if (SSL_CTX_set_ex_data(context, TLSVerification::index(), verification.get()) != 1) return false;
  verification.release();
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &TLSVerification::verifyCallback);
  return true;
}

}  // namespace platform::network
