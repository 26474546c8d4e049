#include "locale/locale.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "locale/cp1252.h"

namespace ruduv {

struct TLocale::TCollation {
  std::unique_ptr<icu::Collator> collator;
};

namespace {

std::string IcuName(const std::string& name) {
  std::string id = name.substr(0, name.find_first_of(".@"));
  if (id.empty() || id == "C" || id == "POSIX") id = "en_US";
  return id;
}

char Cp1252Char(const icu::UnicodeString& text, char fallback) {
  uint8_t byte = 0;
  if (text.length() == 1 && CodePointToCp1252(text.charAt(0), byte)) return static_cast<char>(byte);
  return fallback;
}

std::string ToCp1252(const icu::UnicodeString& text) {
  std::string utf8, out;
  text.toUTF8String(utf8);
  return Utf8ToCp1252(utf8, out) ? out : std::string();
}

std::string Pattern(icu::DateFormat* format) {
  std::unique_ptr<icu::DateFormat> owned(format);
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(owned.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  std::string utf8;
  pattern.toUTF8String(utf8);
  return utf8;
}

// Turns an ICU date pattern ("dd/MM/yy", "M/d/yy", "y-MM-dd") into the short
// date format with a four-digit year, and finds its separator.
void DeriveDateFormat(const std::string& pattern, TLocaleFormats& formats) {
  std::string out;
  char separator = 0;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == 'd' || c == 'M' || c == 'y') {
      if (!out.empty()) out += separator ? separator : '/';
      if (c == 'd') out += run >= 2 ? "dd" : "d";
      if (c == 'M') out += run == 1 ? "m" : "mm";
      if (c == 'y') out += "yyyy";
    } else if (!separator && c != '\'' && c != ' ' &&
               !std::isalpha(static_cast<unsigned char>(c))) {
      separator = c;
    }
    i += run;
  }
  if (separator == 0) separator = '/';
  // Separators written before the separator was known are slashes: rewrite them.
  for (char& c : out)
    if (c == '/') c = separator;
  if (out.size() >= 6) {
    formats.shortDateFormat = out;
    formats.dateSeparator = separator;
  }
}

// Turns an ICU time pattern ("HH:mm:ss", "h:mm:ss a") into a time format.
std::string DeriveTimeFormat(const std::string& pattern, char& separator, bool& twelveHour) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == 'H' || c == 'h' || c == 'k' || c == 'K') {
      twelveHour = c == 'h' || c == 'K';
      out += run >= 2 ? "hh" : "h";
    } else if (c == 'm') {
      out += separator;
      out += "nn";
    } else if (c == 's') {
      out += separator;
      out += "ss";
    } else if (c == 'a') {
      out += " ampm";
    } else if (c == ':' || c == '.') {
      separator = c;
    }
    i += run;
  }
  return out;
}

void DeriveFormats(const icu::Locale& locale, TLocaleFormats& formats) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    formats.decimalSeparator =
        Cp1252Char(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol), '.');
  }
  DeriveDateFormat(Pattern(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale)),
                   formats);
  char separator = ':';
  bool twelveHour = false;
  const std::string longPattern =
      Pattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  const std::string longTime = DeriveTimeFormat(longPattern, separator, twelveHour);
  const std::string shortTime = DeriveTimeFormat(
      Pattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)), separator,
      twelveHour);
  if (!longTime.empty() && !shortTime.empty()) {
    formats.longTimeFormat = longTime;
    formats.shortTimeFormat = shortTime;
    formats.timeSeparator = separator;
  }
  formats.timeAMString.clear();
  formats.timePMString.clear();
  if (twelveHour) {
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols dateSymbols(locale, status);
    int32_t count = 0;
    const icu::UnicodeString* ampm = dateSymbols.getAmPmStrings(count);
    if (U_SUCCESS(status) && count >= 2) {
      formats.timeAMString = ToCp1252(ampm[0]);
      formats.timePMString = ToCp1252(ampm[1]);
    }
  }
}

// Code page text as UTF-16 in a buffer that stays on the stack for short texts.
class Utf16 {
 public:
  explicit Utf16(std::string_view text) {
    char16_t* out = text.size() <= sizeof(small_) / sizeof(small_[0])
                        ? small_
                        : (large_.resize(text.size()), large_.data());
    for (size_t i = 0; i < text.size(); ++i)
      out[i] = static_cast<char16_t>(Cp1252ToCodePoint(static_cast<uint8_t>(text[i])));
    data_ = out;
    size_ = static_cast<int32_t>(text.size());
  }
  const char16_t* data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  char16_t small_[256];
  std::vector<char16_t> large_;
  const char16_t* data_ = nullptr;
  int32_t size_ = 0;
};

std::shared_ptr<const TLocale>& Current() {
  static std::shared_ptr<const TLocale> current;
  return current;
}

}  // namespace

std::shared_ptr<const TLocale> TLocale::Create(const std::string& name) {
  TLocaleFormats formats;
  DeriveFormats(icu::Locale(IcuName(name).c_str()), formats);
  return Create(name, formats);
}

std::shared_ptr<const TLocale> TLocale::Create(const std::string& name,
                                               const TLocaleFormats& formats) {
  std::shared_ptr<TLocale> locale(new TLocale());
  locale->name_ = IcuName(name);
  locale->formats_ = formats;
  const icu::Locale icuLocale(locale->name_.c_str());
  for (int c = 0; c < 256; ++c) {
    icu::UnicodeString text(static_cast<UChar32>(Cp1252ToCodePoint(static_cast<uint8_t>(c))));
    text.toUpper(icuLocale);
    uint8_t byte = static_cast<uint8_t>(c);
    if (text.length() != 1 || !CodePointToCp1252(text.charAt(0), byte))
      byte = static_cast<uint8_t>(c);
    locale->upper_[c] = byte;
  }
  UErrorCode status = U_ZERO_ERROR;
  locale->collation_ = std::make_unique<TCollation>();
  locale->collation_->collator.reset(icu::Collator::createInstance(icuLocale, status));
  if (U_FAILURE(status) || !locale->collation_->collator) {
    status = U_ZERO_ERROR;
    locale->collation_->collator.reset(
        icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (locale->collation_->collator) {
    locale->collation_->collator->setStrength(icu::Collator::SECONDARY);
  }
  return locale;
}

std::shared_ptr<const TLocale> TLocale::FromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return Create(value);
  }
  return Create("en_US");
}

TLocale::~TLocale() = default;

std::string TLocale::UpperText(std::string_view text) const {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upper_[static_cast<uint8_t>(c)]);
  return out;
}

bool TLocale::EqualUpperCased(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(static_cast<uint8_t>(a[i])) != UpperChar(static_cast<uint8_t>(b[i])))
      return false;
  return true;
}

int TLocale::CompareIgnoreCase(std::string_view a, std::string_view b) const {
  if (!collation_->collator) return a.compare(b);
  const Utf16 ua(a), ub(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      collation_->collator->compare(ua.data(), ua.size(), ub.data(), ub.size(), status);
  return static_cast<int>(result);
}

const TLocale& CurrentLocale() {
  auto& current = Current();
  if (!current) current = TLocale::FromEnvironment();
  return *current;
}

std::shared_ptr<const TLocale> SetCurrentLocale(std::shared_ptr<const TLocale> locale) {
  std::shared_ptr<const TLocale> previous = std::move(Current());
  Current() = std::move(locale);
  return previous;
}

}  // namespace ruduv
