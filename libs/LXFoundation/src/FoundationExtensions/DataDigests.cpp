#include "LXFoundation/FoundationExtensions/DataDigests.h"

#include <limits>

#include <openssl/evp.h>

#include "FoundationExtensions/StringUnicode.h"
#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

namespace {

unsigned char* digestWith(const EVP_MD* type, const void* input, std::uint32_t length, unsigned char* output) {
  static const unsigned char empty = 0;
  if (EVP_Digest(input == nullptr ? &empty : input, length, output, nullptr, type, nullptr) != 1) {
    fatalError("OpenSSL could not compute a digest");
  }
  return output;
}

unsigned char* sha1Function(const void* input, std::uint32_t length, unsigned char* output) {
  return digestWith(EVP_sha1(), input, length, output);
}
unsigned char* sha256Function(const void* input, std::uint32_t length, unsigned char* output) {
  return digestWith(EVP_sha256(), input, length, output);
}
unsigned char* sha384Function(const void* input, std::uint32_t length, unsigned char* output) {
  return digestWith(EVP_sha384(), input, length, output);
}

}  // namespace

const HashAlgorithm& HashAlgorithm::sha1() {
  static const HashAlgorithm value(&sha1Function, 20);
  return value;
}
const HashAlgorithm& HashAlgorithm::sha256() {
  static const HashAlgorithm value(&sha256Function, 32);
  return value;
}
const HashAlgorithm& HashAlgorithm::sha384() {
  static const HashAlgorithm value(&sha384Function, 48);
  return value;
}

Data digest(const Data& data, const HashAlgorithm& algorithm) {
  if (data.size() > std::numeric_limits<std::uint32_t>::max()) fatalError("Digest input must be smaller than 4 GiB");
  Data output(static_cast<std::size_t>(algorithm.length()), 0);
  (void)algorithm.function()(data.empty() ? nullptr : data.data(), static_cast<std::uint32_t>(data.size()), output.data());
  return output;
}

Data sha1(const Data& data) { return digest(data, HashAlgorithm::sha1()); }
Data sha256(const Data& data) { return digest(data, HashAlgorithm::sha256()); }
Data sha384(const Data& data) { return digest(data, HashAlgorithm::sha384()); }

std::string sha1String(const Data& data) { return hexEncodedString(sha1(data)); }
std::string sha256String(const Data& data) { return hexEncodedString(sha256(data)); }
std::string sha384String(const Data& data) { return hexEncodedString(sha384(data)); }

std::string hexEncodedString(const Data& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t byte : data) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

std::string urlSafeBase64EncodedString(const Data& data) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((data.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(kAlphabet[(group >> 6) & 0x3F]);
    out.push_back(kAlphabet[group & 0x3F]);
  }
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t group = std::uint32_t{data[i]} << 16;
    if (rest == 2) group |= std::uint32_t{data[i + 1]} << 8;
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    if (rest == 2) out.push_back(kAlphabet[(group >> 6) & 0x3F]);
  }
  return out;
}

void append(Data& data, std::string_view text) {
  if (detail::isValidUTF8(text)) {
    data.insert(data.end(), text.begin(), text.end());
  } else {
    const std::string repaired = detail::validUTF8(text);
    data.insert(data.end(), repaired.begin(), repaired.end());
  }
}

}  // namespace lx::foundation
