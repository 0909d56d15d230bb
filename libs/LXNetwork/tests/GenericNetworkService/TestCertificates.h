#pragma once

// Certificates made on the fly for TLS tests: a root of our own and server certificates it
// signs for given names.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

namespace lx::network::testing {

struct Identity {
  std::string certificatePEM;
  std::string keyPEM;
};

class TestCertificateAuthority {
 public:
  TestCertificateAuthority() : key_(newKey()), certificate_(X509_new()) {
    build(certificate_, "Test Root", key_, certificate_, key_, true, "");
  }
  ~TestCertificateAuthority() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
  }
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  [[nodiscard]] std::string rootPEM() const { return pem(certificate_); }

  // A server certificate for `subjectAltName` ("IP:127.0.0.1,DNS:localhost").
  [[nodiscard]] Identity issue(const std::string& subjectAltName) const {
    EVP_PKEY* key = newKey();
    X509* certificate = X509_new();
    build(certificate, "Test Server", key, certificate_, key_, false, subjectAltName);
    Identity identity{pem(certificate), keyPEM(key)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return identity;
  }

 private:
  static EVP_PKEY* newKey() { return EVP_EC_gen("P-256"); }

  static void build(X509* certificate, const char* name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool ca,
                    const std::string& subjectAltName) {
    static long serial = 1;
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    auto add = [&](int nid, const std::string& value) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
      X509_add_ext(certificate, extension, -1);
      X509_EXTENSION_free(extension);
    };
    add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca) add(NID_key_usage, "critical,keyCertSign,cRLSign");
    if (!subjectAltName.empty()) add(NID_subject_alt_name, subjectAltName);
    X509_sign(certificate, issuerKey, EVP_sha256());
  }

  static std::string pem(X509* certificate) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    return drain(bio);
  }
  static std::string keyPEM(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    return drain(bio);
  }
  static std::string drain(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
  }

  EVP_PKEY* key_;
  X509* certificate_;
};

}  // namespace lx::network::testing
