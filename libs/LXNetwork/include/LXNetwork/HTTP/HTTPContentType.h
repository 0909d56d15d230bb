#pragma once

// Content types of backend requests. Any text is a content type; equal texts are equal types.

#include <compare>
#include <functional>
#include <string>

namespace lx::network {

class MultipartFormData;

struct HTTPContentType {
  std::string rawValue;

  [[nodiscard]] static const HTTPContentType& textPlain();     // "text/plain"
  [[nodiscard]] static const HTTPContentType& jsonWithUTF8();  // "application/json;charset=UTF-8"
  [[nodiscard]] static const HTTPContentType& m4aAudio();      // "audio/mp4"
  // "multipart/form-data; boundary=" and the form's boundary.
  [[nodiscard]] static HTTPContentType multipartFormData(const MultipartFormData& form);

  friend bool operator==(const HTTPContentType&, const HTTPContentType&) = default;
  friend auto operator<=>(const HTTPContentType&, const HTTPContentType&) = default;
};

}  // namespace lx::network

template <>
struct std::hash<lx::network::HTTPContentType> {
  std::size_t operator()(const lx::network::HTTPContentType& type) const noexcept {
    return std::hash<std::string>()(type.rawValue);
  }
};
