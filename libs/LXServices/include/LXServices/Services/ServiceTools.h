#pragma once

// ServiceTools: a dictionary written as a URL query string, nested keys with square brackets
// ("a[b]=1&a[]=2"), and the percent-encoding it uses.
//
// Guarantees:
// - Values are JSON values: an object is a map (its keys in the object's order, which is
//   sorted), an array a list; any other value is one pair with its text: a string as it is,
//   numbers and Booleans as JSON writes them ("1", "2.5", "2.0", "true"), null as "<null>".
// - Maps and lists nest at most maxQueryDepth levels deep; deeper input gives none instead of
//   recursing without bound.
// - Percent-encoding keeps only the characters of uriComponentAllowedChars() (ASCII ones;
//   every other byte of the UTF-8 text becomes "%" and two upper-case hexadecimal digits);
//   text that is not UTF-8 gives none.
// - uriComponentAllowedChars() is made on first use; setUriComponentAllowedChars() replaces
//   it for the calls that begin after it. Both are safe from any thread.
//
//   auto url = ServiceTools::addQuery(URL("https://h/p?x=1"), {{"y", 2}});   // https://h/p?x=1&y=2
//   ServiceTools::queryComponents("a", nlohmann::json{{"b", 1}});              // {("a[b]", "1")}

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/CharacterSet.h"

namespace lx::services::ServiceTools {

using QueryPair = std::pair<std::string, std::string>;

// How many maps and lists may enclose a value.
inline constexpr std::size_t maxQueryDepth = 32;

// "!'()*-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz": the 70 characters
// left unencoded ("~" is encoded).
[[nodiscard]] foundation::CharacterSet uriComponentAllowedChars();
void setUriComponentAllowedChars(foundation::CharacterSet characters);

// `url` with the pairs of every entry of `data` added to its query (after an existing
// non-empty query and "&"). None when the URL cannot be split or a pair cannot be encoded.
[[nodiscard]] std::optional<platform::foundation::URL> addQuery(const platform::foundation::URL& url,
                                                               const std::map<std::string, nlohmann::json>& data);

// The pairs of one key and value: a map gives key[subkey] per entry, a list key[] per element,
// recursively; another value the one pair (key, its text). None beyond maxQueryDepth.
//   ("a", [1, 2]) -> (a[], 1), (a[], 2);   ("a", [{"b": 1}]) -> (a[][b], 1)
[[nodiscard]] std::optional<std::vector<QueryPair>> queryComponents(const std::string& key,
                                                                    const nlohmann::json& value);

// "k1=v1&k2=v2", keys and values percent-encoded; "" for no pairs; none when one cannot be.
[[nodiscard]] std::optional<std::string> encodeQueryData(const std::vector<QueryPair>& pairs);

// `text` with every character outside uriComponentAllowedChars() percent-encoded.
//   "a b~[c]" -> "a%20b%7E%5Bc%5D"
[[nodiscard]] std::optional<std::string> encodeURIComponent(std::string_view text);

}  // namespace lx::services::ServiceTools
