// The process-wide locale services: decimal separator, short date and time
// formats, upper-casing of code page characters and texts, and comparison of
// texts ignoring case by the locale's collation. One locale is current for the
// whole process; it comes from the environment (LC_ALL, LC_COLLATE, LANG) until
// a program or a test sets another.
//
// Texts are Windows-1252 bytes (cp1252.h). Format strings use the letters
// d dd m mm yy yyyy for dates and h hh n nn s ss z zzz ampm for times; any
// other character is written as it stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ruduv {

struct TLocaleFormats {
  char decimalSeparator = '.';
  char dateSeparator = '/';
  std::string shortDateFormat = "dd/mm/yyyy";
  char timeSeparator = ':';
  std::string shortTimeFormat = "hh:nn";
  std::string longTimeFormat = "hh:nn:ss";
  // Empty for a 24-hour clock.
  std::string timeAMString;
  std::string timePMString;
};

class TLocale {
 public:
  // The locale named by an ICU locale id ("it_IT", "en_US"; a POSIX name such as
  // "it_IT.UTF-8" is accepted), with the formats that ICU gives for it.
  static std::shared_ptr<const TLocale> Create(const std::string& name);
  // The same collation and upper-casing, with the given formats.
  static std::shared_ptr<const TLocale> Create(const std::string& name,
                                               const TLocaleFormats& formats);
  // The locale of the environment: LC_ALL, then LC_COLLATE, then LANG; "en_US"
  // when none names one.
  static std::shared_ptr<const TLocale> FromEnvironment();

  ~TLocale();
  TLocale(const TLocale&) = delete;
  TLocale& operator=(const TLocale&) = delete;

  const std::string& Name() const { return name_; }
  const TLocaleFormats& Formats() const { return formats_; }
  char DecimalSeparator() const { return formats_.decimalSeparator; }

  uint8_t UpperChar(uint8_t c) const { return upper_[c]; }
  std::string UpperText(std::string_view text) const;
  // True when the texts are equal once upper-cased: how names are matched
  // without regard to case (fields in the store and in the framework alike).
  bool EqualUpperCased(std::string_view a, std::string_view b) const;

  // Negative, zero or positive as `a` sorts before, with or after `b` by the
  // locale's collation ignoring case (accents still count).
  // Allocates nothing and never throws, so that sorts may use it.
  int CompareIgnoreCase(std::string_view a, std::string_view b) const noexcept;

  // Reads a number: optional blanks, sign, digits with at most one decimal
  // separator of the locale, an optional exponent, optional blanks.
  bool TextToFloat(std::string_view text, double& value) const;
  // "0.######": at most six decimals, no trailing zeros, no thousands separator.
  std::string FloatToText(double value) const;

  // Dates in the short date format's order of day, month and year; a year of
  // one or two digits falls within fifty years of today; two numbers alone
  // are day and month (or month and day) of the current year.
  bool TextToDate(std::string_view text, int32_t& dayNumber) const;
  std::string DateToText(int32_t dayNumber) const;
  // Times as hours, minutes, optional seconds and milliseconds, with the AM
  // or PM string where the locale has them.
  bool TextToTime(std::string_view text, int32_t& ms) const;
  std::string TimeToText(int32_t ms) const;  // the long time format
  // A date, a time, or a date followed by blanks and a time, in the stored form
  // day number * 86,400,000 + milliseconds. A time alone falls on 30 December 1899.
  bool TextToDateTime(std::string_view text, double& value) const;
  // The short date and the long time; the time is left out at midnight.
  std::string DateTimeToText(double value) const;

  // Formats a date and a time of day with a format string of the letters above.
  std::string FormatDateTime(std::string_view format, int32_t dayNumber, int32_t ms) const;

 private:
  TLocale() = default;
  struct TCollation;

  std::string name_;
  TLocaleFormats formats_;
  uint8_t upper_[256] = {};
  std::unique_ptr<TCollation> collation_;
};

// The current locale of the process. The environment's is made while the
// process starts, before any thread; programs and tests that set another do
// so before they start threads.
const TLocale& CurrentLocale() noexcept;
// Makes `locale` current (null: the environment's, made now); returns the one
// that was current.
std::shared_ptr<const TLocale> SetCurrentLocale(std::shared_ptr<const TLocale> locale);

}  // namespace ruduv
