#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace lx::foundation {

using platform::foundation::URLComponents;
using platform::foundation::URLQueryItem;

namespace {

bool isASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonical equivalence: equal after canonical decomposition.
bool sameName(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (isASCII(a) && isASCII(b)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return false;
  const auto left = nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size()))), status);
  const auto right = nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size()))), status);
  return U_SUCCESS(status) && left == right;
}

}  // namespace

std::optional<std::string> URLQueryParameters::operator[](std::string_view name) const {
  for (const auto& item : items) {
    if (sameName(item.name, name)) return item.value;
  }
  return std::nullopt;
}

void URLQueryParameters::set(std::string_view name, std::optional<std::string> value) {
  if (value) {
    setValue(std::move(*value), name);
  } else {
    removeValues(name);
  }
}

void URLQueryParameters::setValue(std::string value, std::string_view name) {
  for (auto& item : items) {
    if (sameName(item.name, name)) {
      item.value = std::move(value);
      return;
    }
  }
  items.push_back(URLQueryItem{std::string(name), std::move(value)});
}

void URLQueryParameters::addValue(std::string value, std::string_view name) {
  items.push_back(URLQueryItem{std::string(name), std::move(value)});
}

void URLQueryParameters::removeValues(std::string_view name) {
  std::erase_if(items, [&](const URLQueryItem& item) { return sameName(item.name, name); });
}

std::vector<std::optional<std::string>> URLQueryParameters::allValues(std::string_view name) const {
  std::vector<std::optional<std::string>> values;
  for (const auto& item : items) {
    if (sameName(item.name, name)) values.push_back(item.value);
  }
  return values;
}

void URLQueryParameters::addItems(std::string_view query) {
  URLComponents components;
  components.setQuery(query);
  if (auto parsed = components.queryItems()) items.insert(items.end(), parsed->begin(), parsed->end());
}

}  // namespace lx::foundation
