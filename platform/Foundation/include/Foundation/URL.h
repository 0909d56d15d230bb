#pragma once

// A URL: an RFC 3986 URI reference, kept as the text it was made from.
//
// Guarantees:
// - Only well-formed references are URLs: ASCII without spaces or control characters,
//   characters each part allows, and well-formed percent escapes ("%41"). The empty text is
//   no URL. Nothing is re-encoded or normalised: absoluteString() is the text given.
// - A cheap immutable value, equal to another when the texts are equal.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

class URL {
 public:
  // The URL that `text` writes, if it is a well-formed reference (URL(string:)).
  [[nodiscard]] static std::optional<URL> fromString(std::string_view text);
  // A "file" URL of a path; a relative path is taken from the working directory. Characters
  // a path may not hold unencoded (spaces, "%", "?", "#", bytes above 127) are escaped.
  [[nodiscard]] static URL fileURLWithPath(std::string_view path);

  [[nodiscard]] const std::string& absoluteString() const { return text_; }
  // The scheme as written ("HTTPS" stays upper case).
  [[nodiscard]] std::optional<std::string> scheme() const;
  // The host, escapes decoded; none without an authority.
  [[nodiscard]] std::optional<std::string> host() const;
  [[nodiscard]] std::optional<int> port() const;
  // The path, escapes decoded, without a trailing "/" (except for "/" itself).
  [[nodiscard]] std::string path() const;
  // The query and the fragment as written, escapes kept.
  [[nodiscard]] std::optional<std::string> query() const;
  [[nodiscard]] std::optional<std::string> fragment() const;

  // Whether the scheme is "file" (in any case).
  [[nodiscard]] bool isFileURL() const;
  // The URL of the folder holding the last path component: ".../a/b/c.txt" gives
  // ".../a/b/", ".../a/b/" gives ".../a/"; the root stays the root. Query and fragment go.
  [[nodiscard]] URL deletingLastPathComponent() const;
  // The path in the form the file system takes (the bytes of path()); none for a URL that
  // is not a file URL or whose path holds a NUL byte.
  [[nodiscard]] std::optional<std::string> fileSystemRepresentation() const;

  friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }

 private:
  explicit URL(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace platform::foundation

template <>
struct std::hash<platform::foundation::URL> {
  std::size_t operator()(const platform::foundation::URL& url) const noexcept {
    return std::hash<std::string>()(url.absoluteString());
  }
};
