#include "Foundation/DateFormatter.h"

#include <cmath>

#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "TimeZoneICU.h"

namespace platform::foundation {

// ICU formatters are not safe for concurrent use: each engine serialises its calls.
struct DateFormatter::Engine {
  std::mutex mutex;
  std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter()
    : locale_(Locale::current()), timeZone_(TimeZone::current()), calendar_(Calendar::Identifier::gregorian) {}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormat() const {
  std::lock_guard lock(mutex_);
  return format_;
}

void DateFormatter::setDateFormat(std::string format) {
  std::lock_guard lock(mutex_);
  format_ = std::move(format);
  engine_.reset();
}

Locale DateFormatter::locale() const {
  std::lock_guard lock(mutex_);
  return locale_;
}

void DateFormatter::setLocale(Locale locale) {
  std::lock_guard lock(mutex_);
  locale_ = std::move(locale);
  engine_.reset();
}

TimeZone DateFormatter::timeZone() const {
  std::lock_guard lock(mutex_);
  return timeZone_;
}

void DateFormatter::setTimeZone(TimeZone timeZone) {
  std::lock_guard lock(mutex_);
  timeZone_ = std::move(timeZone);
  engine_.reset();
}

Calendar DateFormatter::calendar() const {
  std::lock_guard lock(mutex_);
  Calendar calendar = calendar_;
  calendar.setTimeZone(timeZone_);
  return calendar;
}

void DateFormatter::setCalendar(Calendar calendar) {
  std::lock_guard lock(mutex_);
  calendar_ = std::move(calendar);
  engine_.reset();
}

std::shared_ptr<DateFormatter::Engine> DateFormatter::engine() const {
  std::lock_guard lock(mutex_);
  if (engine_) return engine_;
  auto engine = std::make_shared<Engine>();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(locale_.identifier().c_str());
  engine->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(format_), locale, status);
  if (U_FAILURE(status)) {
    // A pattern ICU refuses formats nothing and parses nothing.
    engine->format.reset();
  } else {
    Calendar calendar = calendar_;
    calendar.setTimeZone(timeZone_);
    calendar.setLocale(locale_);
    auto icuCalendar = makeIcuCalendar(calendar);
    icuCalendar->setLenient(false);
    engine->format->adoptCalendar(icuCalendar.release());
    engine->format->setTimeZone(*timeZone_.rules().zone);
    engine->format->setLenient(false);
    for (auto attribute : {UDAT_PARSE_ALLOW_WHITESPACE, UDAT_PARSE_ALLOW_NUMERIC, UDAT_PARSE_PARTIAL_LITERAL_MATCH,
                           UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH}) {
      UErrorCode attributeStatus = U_ZERO_ERROR;
      engine->format->setBooleanAttribute(attribute, false, attributeStatus);
    }
  }
  engine_ = engine;
  return engine;
}

std::string DateFormatter::string(Date date) const {
  auto engine = this->engine();
  std::lock_guard lock(engine->mutex);
  if (!engine->format) return {};
  icu::UnicodeString text;
  engine->format->format(icuDateFromDate(date), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
  auto engine = this->engine();
  std::lock_guard lock(engine->mutex);
  if (!engine->format) return std::nullopt;
  const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (input.isEmpty()) return std::nullopt;
  // ICU skips leading white space whatever its settings; the pattern has to ask for it.
  icu::UnicodeString pattern;
  engine->format->toPattern(pattern);
  if (u_isUWhiteSpace(input.char32At(0)) && (pattern.isEmpty() || !u_isUWhiteSpace(pattern.char32At(0)))) {
    return std::nullopt;
  }
  icu::ParsePosition position(0);
  const UDate parsed = engine->format->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || !std::isfinite(parsed)) {
    return std::nullopt;
  }
  return dateFromIcuDate(parsed);
}

}  // namespace platform::foundation
