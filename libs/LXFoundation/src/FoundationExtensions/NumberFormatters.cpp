#include "LXFoundation/FoundationExtensions/NumberFormatters.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <charconv>
#include <utility>

namespace lx::foundation {

struct NumberFormatter::Impl {
  std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

namespace {

template <class Format>
std::optional<std::string> textOf(const NumberFormatter::Impl& impl, Format&& format) {
  if (!impl.formatter) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = format(*impl.formatter, status).toString(status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

// The platform's default style for en_US with `separator` every 3 digits: whole numbers,
// half to even.
std::unique_ptr<NumberFormatter::Impl> thousandsFormatter(const char* separator) {
  auto impl = std::make_unique<NumberFormatter::Impl>();
  const icu::Locale locale("en_US");
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return impl;
  symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, icu::UnicodeString::fromUTF8(separator));
  impl->formatter = icu::number::NumberFormatter::withLocale(locale)
                        .symbols(symbols)
                        .grouping(UNUM_GROUPING_ON_ALIGNED)
                        .precision(icu::number::Precision::integer())
                        .roundingMode(UNUM_ROUND_HALFEVEN);
  return impl;
}

// The decimal style of the current locale.
std::unique_ptr<NumberFormatter::Impl> decimalFormatter() {
  auto impl = std::make_unique<NumberFormatter::Impl>();
  impl->formatter = icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
                        .precision(icu::number::Precision::maxFraction(3))
                        .roundingMode(UNUM_ROUND_HALFEVEN);
  return impl;
}

template <class T>
std::string plainText(T number) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace

NumberFormatter::NumberFormatter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NumberFormatter::~NumberFormatter() = default;

std::optional<std::string> NumberFormatter::stringFromNumber(std::int64_t number) const {
  return textOf(*impl_, [number](const icu::number::LocalizedNumberFormatter& f, UErrorCode& status) {
    return f.formatInt(number, status);
  });
}

std::optional<std::string> NumberFormatter::stringFromNumber(double number) const {
  return textOf(*impl_, [number](const icu::number::LocalizedNumberFormatter& f, UErrorCode& status) {
    return f.formatDouble(number, status);
  });
}

const NumberFormatter& commaDelimitedThousands() {
  static const NumberFormatter formatter(thousandsFormatter(","));
  return formatter;
}

const NumberFormatter& spaceDelimitedThousands() {
  static const NumberFormatter formatter(thousandsFormatter(" "));
  return formatter;
}

const NumberFormatter& decimal() {
  static const NumberFormatter formatter(decimalFormatter());
  return formatter;
}

std::string string(const NumberFormatter& formatter, std::int64_t number) {
  if (auto text = formatter.stringFromNumber(number)) return *std::move(text);
  return plainText(number);
}

std::string string(const NumberFormatter& formatter, double number) {
  if (auto text = formatter.stringFromNumber(number)) return *std::move(text);
  return plainText(number);
}

}  // namespace lx::foundation
