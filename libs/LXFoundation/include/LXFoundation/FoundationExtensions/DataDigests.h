#pragma once

// Digests and encodings of byte buffers.
//
// Guarantees:
// - The three digests are the standard SHA-1, SHA-256 and SHA-384 of the bytes; they never
//   fail for inputs below 4 GiB (a larger input is a programming error and stops the process).
// - Hexadecimal text is lower case, two digits a byte; base64url text uses the URL-safe
//   alphabet of RFC 4648 and carries no "=" padding.
// - Every operation is a pure function of its arguments and may run on any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "Foundation/Data.h"

namespace lx::foundation {

using platform::foundation::Data;

// One digest function. Only the three constants below exist.
class HashAlgorithm {
 public:
  // The digest routine: input bytes (null for none), input length, output buffer of length()
  // bytes; returns the output pointer.
  using Function = unsigned char* (*)(const void* input, std::uint32_t length, unsigned char* output);

  [[nodiscard]] static const HashAlgorithm& sha1();
  [[nodiscard]] static const HashAlgorithm& sha256();
  [[nodiscard]] static const HashAlgorithm& sha384();

  [[nodiscard]] Function function() const { return function_; }
  // The digest length in bytes.
  [[nodiscard]] std::int64_t length() const { return length_; }

 private:
  HashAlgorithm(Function function, std::int64_t length) : function_(function), length_(length) {}
  Function function_;
  std::int64_t length_;
};

// The digest of `data`: algorithm.length() bytes.
[[nodiscard]] Data digest(const Data& data, const HashAlgorithm& algorithm);
[[nodiscard]] Data sha1(const Data& data);
[[nodiscard]] Data sha256(const Data& data);
[[nodiscard]] Data sha384(const Data& data);

// The digests as hexEncodedString(): 40, 64 and 96 lower-case hexadecimal digits.
[[nodiscard]] std::string sha1String(const Data& data);
[[nodiscard]] std::string sha256String(const Data& data);
[[nodiscard]] std::string sha384String(const Data& data);

// Lower-case hexadecimal, two digits a byte: {0x0A, 0xFF} gives "0aff".
[[nodiscard]] std::string hexEncodedString(const Data& data);

// base64url without padding: {0xFB} gives "-w", {0xFF, 0xFF} gives "__8".
[[nodiscard]] std::string urlSafeBase64EncodedString(const Data& data);

// Appends the UTF-8 bytes of `text` (ill-formed UTF-8 repaired with U+FFFD).
void append(Data& data, std::string_view text);

// Calls `body` with a read-only view of the bytes as elements of T: as many whole elements
// as fit, trailing bytes that do not fill one dropped. Returns what `body` returns.
template <class T, class F>
  requires std::is_trivially_copyable_v<T>
decltype(auto) withUnsafeBuffer(const Data& data, F&& body) {
  const std::size_t count = data.size() / sizeof(T);
  return std::forward<F>(body)(std::span<const T>(count == 0 ? nullptr : reinterpret_cast<const T*>(data.data()), count));
}

// The same with a writable view; writes change `data`.
template <class T, class F>
  requires std::is_trivially_copyable_v<T>
decltype(auto) withUnsafeMutableBuffer(Data& data, F&& body) {
  const std::size_t count = data.size() / sizeof(T);
  return std::forward<F>(body)(std::span<T>(count == 0 ? nullptr : reinterpret_cast<T*>(data.data()), count));
}

}  // namespace lx::foundation
