#include "Network/HTTPCookie.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <ctime>

namespace platform::network {

namespace {

using foundation::Date;
using foundation::URL;

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

bool isDelimiter(unsigned char c) {
  return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Leading digits of `token` (between min and max of them), when what follows is not a digit.
std::optional<int> leadingDigits(std::string_view token, std::size_t min, std::size_t max, std::size_t* used) {
  std::size_t count = 0;
  while (count < token.size() && std::isdigit(static_cast<unsigned char>(token[count]))) ++count;
  if (count < min || count > max) return std::nullopt;
  int value = 0;
  std::from_chars(token.data(), token.data() + count, value);
  if (used) *used = count;
  return value;
}

// The cookie-date algorithm of RFC 6265, section 5.1.1.
std::optional<Date> parseCookieDate(std::string_view text) {
  std::optional<int> hour, minute, second, day, month, year;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < text.size() && !isDelimiter(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(i, end - i);
    i = end;
    if (token.empty()) continue;
    if (!hour) {
      std::size_t used = 0;
      if (auto h = leadingDigits(token, 1, 2, &used); h && used < token.size() && token[used] == ':') {
        std::size_t used2 = 0;
        auto rest = token.substr(used + 1);
        if (auto m = leadingDigits(rest, 1, 2, &used2); m && used2 < rest.size() && rest[used2] == ':') {
          if (auto s = leadingDigits(rest.substr(used2 + 1), 1, 2, nullptr)) {
            hour = h, minute = m, second = s;
            continue;
          }
        }
      }
    }
    if (!day) {
      if (auto d = leadingDigits(token, 1, 2, nullptr)) {
        day = d;
        continue;
      }
    }
    if (!month && token.size() >= 3) {
      static constexpr std::array<std::string_view, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
      const std::string prefix = lowered(token.substr(0, 3));
      if (auto found = std::find(months.begin(), months.end(), prefix); found != months.end()) {
        month = static_cast<int>(found - months.begin()) + 1;
        continue;
      }
    }
    if (!year) {
      if (auto y = leadingDigits(token, 2, 4, nullptr)) {
        year = y;
        continue;
      }
    }
  }
  if (!hour || !day || !month || !year) return std::nullopt;
  if (*year >= 70 && *year <= 99) *year += 1900;
  if (*year >= 0 && *year <= 69) *year += 2000;
  if (*day < 1 || *day > 31 || *year < 1601 || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = *year - 1900;
  tm.tm_mon = *month - 1;
  tm.tm_mday = *day;
  tm.tm_hour = *hour;
  tm.tm_min = *minute;
  tm.tm_sec = *second;
  const std::time_t seconds = timegm(&tm);
  // timegm folds 31 February into March; such a date does not exist.
  if (tm.tm_mday != *day) return std::nullopt;
  return Date::fromTimeIntervalSince1970(static_cast<double>(seconds));
}

std::string hostOf(const URL& url) { return lowered(url.host().value_or("")); }

bool isIPAddress(std::string_view host) {
  return host.find(':') != std::string_view::npos ||
         (!host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }));
}

// RFC 6265, section 5.1.3.
bool domainMatches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return !isIPAddress(host) && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

// RFC 6265, section 5.1.4.
std::string defaultPath(const URL& url) {
  const std::string path = url.path();
  if (path.empty() || path.front() != '/') return "/";
  const auto last = path.rfind('/');
  if (last == 0) return "/";
  return path.substr(0, last);
}

bool pathMatches(std::string_view requestPath, std::string_view cookiePath) {
  if (requestPath == cookiePath) return true;
  if (!requestPath.starts_with(cookiePath)) return false;
  return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

bool isSecureScheme(const URL& url) {
  const std::string scheme = lowered(url.scheme().value_or(""));
  return scheme == "https" || scheme == "wss";
}

}  // namespace

std::optional<HTTPCookie> HTTPCookie::parseSetCookie(std::string_view field, const URL& url) {
  if (hasControl(field)) return std::nullopt;
  const std::string host = hostOf(url);
  if (host.empty()) return std::nullopt;
  const auto semicolon = field.find(';');
  const std::string_view pair = field.substr(0, semicolon);
  const auto equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  HTTPCookie cookie;
  cookie.name_ = std::string(trimmed(pair.substr(0, equals)));
  cookie.value_ = std::string(trimmed(pair.substr(equals + 1)));
  if (cookie.name_.empty()) return std::nullopt;

  std::optional<Date> expires;
  std::optional<Date> maxAge;
  std::optional<std::string> domain;
  std::optional<std::string> path;
  std::string_view rest = semicolon == std::string_view::npos ? std::string_view() : field.substr(semicolon + 1);
  while (!rest.empty()) {
    const auto next = rest.find(';');
    const std::string_view attribute = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    const auto eq = attribute.find('=');
    const std::string key = lowered(trimmed(attribute.substr(0, eq)));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : trimmed(attribute.substr(eq + 1));
    if (key == "expires") {
      if (auto date = parseCookieDate(value)) expires = date;
    } else if (key == "max-age") {
      if (value.empty()) continue;
      const bool negative = value.front() == '-';
      const std::string_view digits = negative ? value.substr(1) : value;
      if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) continue;
      double seconds = 0;
      for (char c : digits) seconds = std::min(seconds * 10 + (c - '0'), 1e12);
      maxAge = negative || seconds == 0 ? Date::distantPast() : Date::now() + seconds;
    } else if (key == "domain") {
      if (value.empty()) continue;
      std::string_view name = value;
      if (name.front() == '.') name.remove_prefix(1);
      domain = lowered(name);
    } else if (key == "path") {
      if (!value.empty() && value.front() == '/') path = std::string(value);
    } else if (key == "secure") {
      cookie.secure_ = true;
    } else if (key == "httponly") {
      cookie.httpOnly_ = true;
    } else if (key == "samesite") {
      cookie.sameSite_ = lowered(value);
    }
  }
  if (domain && !domain->empty()) {
    // A Domain the host is not within (or an empty label) would let a server set cookies for
    // other sites.
    if (!domainMatches(host, *domain) || domain->find("..") != std::string::npos) return std::nullopt;
    cookie.domain_ = *domain == host && isIPAddress(host) ? host : "." + *domain;
  } else {
    cookie.domain_ = host;
  }
  cookie.path_ = path.value_or(defaultPath(url));
  cookie.expiresDate_ = maxAge ? maxAge : expires;
  return cookie;
}

std::vector<HTTPCookie> HTTPCookie::cookiesWithResponseHeaderFields(const std::map<std::string, std::string>& headerFields,
                                                                    const URL& url) {
  std::vector<HTTPCookie> cookies;
  for (const auto& [name, value] : headerFields) {
    if (lowered(name) != "set-cookie") continue;
    // Split where a comma is followed by "name=" before the next ";" or ",".
    std::size_t start = 0;
    std::string_view text = value;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      bool split = i == text.size();
      if (!split && text[i] == ',') {
        const std::string_view after = text.substr(i + 1);
        const auto stop = after.find_first_of(";,");
        split = after.substr(0, stop).find('=') != std::string_view::npos;
      }
      if (!split) continue;
      if (auto cookie = parseSetCookie(trimmed(text.substr(start, i - start)), url)) cookies.push_back(std::move(*cookie));
      start = i + 1;
    }
  }
  return cookies;
}

std::optional<HTTPCookie> HTTPCookie::cookieWithProperties(const std::map<HTTPCookiePropertyKey, std::string>& properties) {
  auto get = [&](const HTTPCookiePropertyKey& key) -> std::optional<std::string> {
    if (auto found = properties.find(key); found != properties.end()) return found->second;
    return std::nullopt;
  };
  auto name = get(HTTPCookiePropertyKey::name());
  auto value = get(HTTPCookiePropertyKey::value());
  auto path = get(HTTPCookiePropertyKey::path());
  if (!name || name->empty() || !value || !path) return std::nullopt;
  HTTPCookie cookie;
  cookie.name_ = *name;
  cookie.value_ = *value;
  cookie.path_ = *path;
  if (auto domain = get(HTTPCookiePropertyKey::domain())) {
    cookie.domain_ = lowered(*domain);
  } else if (auto origin = get(HTTPCookiePropertyKey::originURL())) {
    auto url = URL::fromString(*origin);
    if (!url || !url->host()) return std::nullopt;
    cookie.domain_ = hostOf(*url);
  } else {
    return std::nullopt;
  }
  if (cookie.domain_.empty() || hasControl(cookie.name_) || hasControl(cookie.value_) || hasControl(cookie.path_) ||
      hasControl(cookie.domain_)) {
    return std::nullopt;
  }
  if (auto maxAge = get(HTTPCookiePropertyKey::maximumAge())) {
    double seconds = 0;
    auto [end, error] = std::from_chars(maxAge->data(), maxAge->data() + maxAge->size(), seconds);
    if (error == std::errc() && end == maxAge->data() + maxAge->size()) cookie.expiresDate_ = Date::now() + seconds;
  } else if (auto expires = get(HTTPCookiePropertyKey::expires())) {
    double seconds = 0;
    auto [end, error] = std::from_chars(expires->data(), expires->data() + expires->size(), seconds);
    if (error == std::errc() && end == expires->data() + expires->size()) {
      cookie.expiresDate_ = Date::fromTimeIntervalSince1970(seconds);
    } else {
      cookie.expiresDate_ = parseCookieDate(*expires);
    }
  }
  if (get(HTTPCookiePropertyKey::discard()).value_or("") == "TRUE") cookie.expiresDate_.reset();
  cookie.secure_ = properties.contains(HTTPCookiePropertyKey::secure());
  cookie.httpOnly_ = properties.contains(HTTPCookiePropertyKey{"HttpOnly"});
  cookie.sameSite_ = get(HTTPCookiePropertyKey::sameSitePolicy());
  return cookie;
}

bool HTTPCookie::isExpired() const { return expiresDate_ && *expiresDate_ <= Date::now(); }

bool HTTPCookie::matches(const URL& url) const {
  const std::string host = hostOf(url);
  const bool hostOnly = domain_.empty() || domain_.front() != '.';
  if (hostOnly ? host != domain_ : !domainMatches(host, std::string_view(domain_).substr(1))) return false;
  const std::string path = url.path();
  if (!pathMatches(path.empty() ? std::string_view("/") : std::string_view(path), path_)) return false;
  if (secure_ && !isSecureScheme(url)) return false;
  return !isExpired();
}

std::string cookieHeaderValue(const std::vector<HTTPCookie>& cookies) {
  std::string header;
  for (const auto& cookie : cookies) {
    if (!header.empty()) header += "; ";
    header += cookie.name() + "=" + cookie.value();
  }
  return header;
}

std::shared_ptr<HTTPCookieStorage> HTTPCookieStorage::sharedHTTPCookieStorage() {
  static const auto shared = std::make_shared<HTTPCookieStorage>();
  return shared;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie) { setCookies({cookie}); }

void HTTPCookieStorage::setCookies(const std::vector<HTTPCookie>& cookies) {
  std::lock_guard lock(mutex_);
  if (policy_ == HTTPCookieAcceptPolicy::never) return;
  for (const auto& cookie : cookies) {
    std::erase_if(cookies_, [&](const HTTPCookie& kept) {
      return kept.name() == cookie.name() && kept.domain() == cookie.domain() && kept.path() == cookie.path();
    });
    if (!cookie.isExpired()) cookies_.push_back(cookie);
  }
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  std::erase_if(cookies_, [&](const HTTPCookie& kept) {
    return kept.name() == cookie.name() && kept.domain() == cookie.domain() && kept.path() == cookie.path();
  });
}

void HTTPCookieStorage::removeAllCookies() {
  std::lock_guard lock(mutex_);
  cookies_.clear();
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
  std::lock_guard lock(mutex_);
  std::vector<HTTPCookie> live;
  std::copy_if(cookies_.begin(), cookies_.end(), std::back_inserter(live), [](const HTTPCookie& c) { return !c.isExpired(); });
  return live;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const URL& url) const {
  std::lock_guard lock(mutex_);
  std::vector<HTTPCookie> matching;
  std::copy_if(cookies_.begin(), cookies_.end(), std::back_inserter(matching), [&](const HTTPCookie& c) { return c.matches(url); });
  std::stable_sort(matching.begin(), matching.end(),
                   [](const HTTPCookie& a, const HTTPCookie& b) { return a.path().size() > b.path().size(); });
  return matching;
}

HTTPCookieAcceptPolicy HTTPCookieStorage::cookieAcceptPolicy() const {
  std::lock_guard lock(mutex_);
  return policy_;
}

void HTTPCookieStorage::setCookieAcceptPolicy(HTTPCookieAcceptPolicy policy) {
  std::lock_guard lock(mutex_);
  policy_ = policy;
}

}  // namespace platform::network
