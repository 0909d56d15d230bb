#pragma once

// URLQueryParameters: the query items of a URL, read and changed by parameter name.
//
// Guarantees:
// - Items keep their order; every operation keeps the order of the items it does not
//   touch. Names may repeat and items may have no value.
// - Names are compared case-sensitively, and canonically equivalent texts are equal
//   ("e\u0301" names the same parameter as "\u00e9").
// - The single-value forms (operator[], set, setValue and the utm properties) act on the
//   first item with the name; allValues and removeValues are the forms for repeated names.
//
//   URLQueryParameters parameters(items);     // a=1, b=2
//   parameters.set("a", "3");                 // a=3, b=2
//   parameters.set("c", "9");                 // a=3, b=2, c=9
//   parameters.set("a", std::nullopt);        // b=2, c=9

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/URLComponents.h"

namespace lx::foundation {

struct URLQueryParameters {
  // Names of parameters that other parts put into URLs.
  struct KnownParameters {
    // The parameter that carries an access token: "accessToken". Nothing assigns it, so it
    // is read without a lock. A URL that carries a token must not be logged with its query.
    static inline std::string accessToken = "accessToken";
  };

  std::vector<platform::foundation::URLQueryItem> items;

  URLQueryParameters() = default;
  explicit URLQueryParameters(std::vector<platform::foundation::URLQueryItem> items) : items(std::move(items)) {}

  // The value of the item with that name; none when there is no such item or it has no value.
  [[nodiscard]] std::optional<std::string> operator[](std::string_view name) const;
  // A value: setValue; none: removeValues.
  void set(std::string_view name, std::optional<std::string> value);
  // Replaces the value of the item with that name, in place, or appends a new item.
  void setValue(std::string value, std::string_view name);
  // Appends a new item, even when items with that name exist.
  void addValue(std::string value, std::string_view name);
  // Removes every item with that name.
  void removeValues(std::string_view name);
  // The values of all items with that name, in order (none for an item without a value).
  [[nodiscard]] std::vector<std::optional<std::string>> allValues(std::string_view name) const;
  // Appends the items of a query text such as "a=1&b=2" (read as URLComponents reads a query
  // set as text: "%" and "+" stand for themselves); nothing for the empty text.
  void addItems(std::string_view query);
  [[nodiscard]] bool isEmpty() const { return items.empty(); }

  // "utm_source", "utm_medium", "utm_campaign", "utm_content" by the rules of operator[] and
  // set.
  [[nodiscard]] std::optional<std::string> utmSource() const { return (*this)["utm_source"]; }
  void setUtmSource(std::optional<std::string> value) { set("utm_source", std::move(value)); }
  [[nodiscard]] std::optional<std::string> utmMedium() const { return (*this)["utm_medium"]; }
  void setUtmMedium(std::optional<std::string> value) { set("utm_medium", std::move(value)); }
  [[nodiscard]] std::optional<std::string> utmCampaign() const { return (*this)["utm_campaign"]; }
  void setUtmCampaign(std::optional<std::string> value) { set("utm_campaign", std::move(value)); }
  [[nodiscard]] std::optional<std::string> utmContent() const { return (*this)["utm_content"]; }
  void setUtmContent(std::optional<std::string> value) { set("utm_content", std::move(value)); }

  friend bool operator==(const URLQueryParameters&, const URLQueryParameters&) = default;
};

}  // namespace lx::foundation
