/*
 * Builds TLocale objects from ICU data and holds the process's current one. Create derives the
 * formats from ICU's short and medium patterns, fills a 256-entry upper-case table and keeps a
 * secondary-strength collator behind TCollation, so ICU types stay out of the header.
 * CompareIgnoreCase feeds code page bytes to that collator as UTF-16, by a stack copy or through
 * Cp1252Iterator. Current() holds the pointer that CurrentLocale reads and SetCurrentLocale swaps.
 */
#include "locale/locale.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uiter.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>

#include "locale/cp1252.h"

namespace ruduv {

struct TLocale::TCollation {
  std::unique_ptr<icu::Collator> collator;
};

namespace {

std::string IcuName(const std::string& name) {
  // "it_IT.UTF-8" and "de_DE@euro" lose their codeset or modifier; empty, "C" and "POSIX" become
  // "en_US".
  std::string id = name.substr(0, name.find_first_of(".@"));
  if (id.empty() || id == "C" || id == "POSIX") id = "en_US";
  return id;
}

char Cp1252Char(const icu::UnicodeString& text, char fallback) {
  uint8_t byte = 0;
  // Only a symbol of one UTF-16 unit with a code page byte is used; anything else leaves
  // `fallback`.
  if (text.length() == 1 && CodePointToCp1252(text.charAt(0), byte)) return static_cast<char>(byte);
  return fallback;
}

std::string ToCp1252(const icu::UnicodeString& text) {
  std::string utf8, out;
  text.toUTF8String(utf8);
  // A text with any character outside the code page gives an empty string.
  return Utf8ToCp1252(utf8, out) ? out : std::string();
}

std::string Pattern(icu::DateFormat* format) {
  // Owns the format ICU made; a null one, or one that is not a SimpleDateFormat, yields an empty
  // pattern.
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
    // Each letter is read as a run, so "dd" is one field of length 2.
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == 'd' || c == 'M' || c == 'y') {
      if (!out.empty()) out += separator ? separator : '/';
      if (c == 'd') out += run >= 2 ? "dd" : "d";
      // Any run of two or more months, MMM included, becomes "mm".
      if (c == 'M') out += run == 1 ? "m" : "mm";
      // Every year run becomes "yyyy": "dd/MM/yy" gives "dd/mm/yyyy", "M/d/yy" gives "m/d/yyyy",
      // "y-MM-dd" gives "yyyy-mm-dd".
      if (c == 'y') out += "yyyy";
    } else if (!separator && c != '\'' && c != ' ' &&
               !std::isalpha(static_cast<unsigned char>(c))) {
      // The first character that is no letter, blank or quote becomes the separator; later ones
      // are dropped.
      separator = c;
    }
    i += run;
  }
  if (separator == 0) separator = '/';
  // Separators written before the separator was known are slashes: rewrite them.
  for (char& c : out)
    if (c == '/') c = separator;
  // A result under six bytes, as from an empty pattern, leaves the default format and separator.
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
    // The last hour letter decides the clock: h and K are twelve-hour, H and k twenty-four.
    if (c == 'H' || c == 'h' || c == 'k' || c == 'K') {
      twelveHour = c == 'h' || c == 'K';
      out += run >= 2 ? "hh" : "h";
    } else if (c == 'm') {
      // The separator is the one seen so far: "HH:mm:ss" gives "hh:nn:ss" and "h:mm:ss a" gives
      // "h:nn:ss ampm".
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
  // Both values carry from the medium pattern into the short one, so a short pattern without a
  // separator uses the medium's, and the short pattern's hour letter has the last say.
  char separator = ':';
  bool twelveHour = false;
  const std::string longPattern =
      Pattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  const std::string longTime = DeriveTimeFormat(longPattern, separator, twelveHour);
  const std::string shortTime = DeriveTimeFormat(
      Pattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)), separator,
      twelveHour);
  // Both time formats change together or neither does, so an empty derivation never pairs with a
  // derived one.
  if (!longTime.empty() && !shortTime.empty()) {
    formats.longTimeFormat = longTime;
    formats.shortTimeFormat = shortTime;
    formats.timeSeparator = separator;
  }
  // Cleared first, so a 24-hour locale leaves them empty whatever `formats` held.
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

// Texts up to this length are compared as UTF-16 copies on the stack; longer
// ones through iterators that read their bytes in place, so a comparison
// never allocates.
constexpr size_t kStackTextLength = 256;

// `out` must hold text.size() units; each byte is one unit because no code page character lies
// above U+FFFF.
void ToUtf16(std::string_view text, char16_t* out) noexcept {
  for (size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char16_t>(Cp1252ToCodePoint(static_cast<uint8_t>(text[i])));
}

// A UCharIterator over Windows-1252 bytes: each byte is one UTF-16 code unit.
class Cp1252Iterator {
 public:
  // `start` and `index` stay 0 from the value-initialized iterator_; `context` points into `text`,
  // which must outlive the iterator.
  explicit Cp1252Iterator(std::string_view text) noexcept {
    iterator_.context = text.data();
    iterator_.length = static_cast<int32_t>(text.size());
    iterator_.limit = iterator_.length;
    iterator_.getIndex = GetIndex;
    iterator_.move = Move;
    iterator_.hasNext = [](UCharIterator* it) -> UBool { return it->index < it->limit; };
    iterator_.hasPrevious = [](UCharIterator* it) -> UBool { return it->index > it->start; };
    iterator_.current = [](UCharIterator* it) -> UChar32 {
      return it->index < it->limit ? At(it, it->index) : U_SENTINEL;
    };
    iterator_.next = [](UCharIterator* it) -> UChar32 {
      return it->index < it->limit ? At(it, it->index++) : U_SENTINEL;
    };
    iterator_.previous = [](UCharIterator* it) -> UChar32 {
      return it->index > it->start ? At(it, --it->index) : U_SENTINEL;
    };
    iterator_.getState = [](const UCharIterator* it) -> uint32_t {
      return static_cast<uint32_t>(it->index);
    };
    iterator_.setState = RestoreState;
  }
  UCharIterator& Get() noexcept { return iterator_; }

 private:
  static UChar32 At(const UCharIterator* it, int32_t index) {
    return static_cast<UChar32>(Cp1252ToCodePoint(static_cast<const uint8_t*>(it->context)[index]));
  }
  static int32_t GetIndex(UCharIterator* it, UCharIteratorOrigin origin) {
    switch (origin) {
      case UITER_ZERO:
      case UITER_START:
        return it->start;
      case UITER_CURRENT:
        return it->index;
      case UITER_LIMIT:
      case UITER_LENGTH:
        return it->limit;
    }
    return -1;
  }
  static int32_t Move(UCharIterator* it, int32_t delta, UCharIteratorOrigin origin) {
    int32_t position = GetIndex(it, origin) + delta;
    // Positions are clamped to start..limit, so a move past either end stops there.
    if (position < it->start) position = it->start;
    if (position > it->limit) position = it->limit;
    it->index = position;
    return position;
  }
  static void RestoreState(UCharIterator* it, uint32_t state, UErrorCode* status) {
    // A status that already failed is left as it is; a state beyond the limit is an index error.
    if (status == nullptr || U_FAILURE(*status)) return;
    if (state > static_cast<uint32_t>(it->limit))
      *status = U_INDEX_OUTOFBOUNDS_ERROR;
    else
      it->index = static_cast<int32_t>(state);
  }

  UCharIterator iterator_{};
};

// The current locale, made from the environment the first time it is asked
// for, which is while the process starts (below): before any thread, so that
// the sort's helper thread only ever reads it.
std::shared_ptr<const TLocale>& Current() {
  static std::shared_ptr<const TLocale> current = TLocale::FromEnvironment();
  return current;
}

// Calling Current() in a namespace-scope initializer makes the environment's locale during static
// initialization, before main.
[[maybe_unused]] const bool kMadeAtStart = (Current(), true);

}  // namespace

std::shared_ptr<const TLocale> TLocale::Create(const std::string& name) {
  TLocaleFormats formats;
  DeriveFormats(icu::Locale(IcuName(name).c_str()), formats);
  return Create(name, formats);
}

std::shared_ptr<const TLocale> TLocale::Create(const std::string& name,
                                               const TLocaleFormats& formats) {
  // Plain new, because std::make_shared cannot reach the private constructor.
  std::shared_ptr<TLocale> locale(new TLocale());
  locale->name_ = IcuName(name);
  locale->formats_ = formats;
  const icu::Locale icuLocale(locale->name_.c_str());
  for (int c = 0; c < 256; ++c) {
    // A result of two units or outside the code page leaves the byte unchanged: ß (0xDF)
    // upper-cases to "SS" and stays, while ÿ (0xFF) becomes U+0178, which the code page holds at
    // 0x9F.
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
  // The root locale's collator stands in when the named locale's cannot be made.
  if (U_FAILURE(status) || !locale->collation_->collator) {
    status = U_ZERO_ERROR;
    locale->collation_->collator.reset(
        icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (locale->collation_->collator) {
    // Secondary strength weighs base letters and accents but not case.
    locale->collation_->collator->setStrength(icu::Collator::SECONDARY);
  }
  return locale;
}

std::shared_ptr<const TLocale> TLocale::FromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset.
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

int TLocale::CompareIgnoreCase(std::string_view a, std::string_view b) const noexcept {
  // With no collator at all the texts compare bytewise.
  if (!collation_->collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  // Up to 256 bytes each the texts are copied to stack arrays; longer ones are read in place, so
  // nothing is allocated either way.
  if (a.size() <= kStackTextLength && b.size() <= kStackTextLength) {
    char16_t ua[kStackTextLength];
    char16_t ub[kStackTextLength];
    ToUtf16(a, ua);
    ToUtf16(b, ub);
    return static_cast<int>(collation_->collator->compare(ua, static_cast<int32_t>(a.size()), ub,
                                                          static_cast<int32_t>(b.size()), status));
  }
  Cp1252Iterator ia(a);
  Cp1252Iterator ib(b);
  return static_cast<int>(collation_->collator->compare(ia.Get(), ib.Get(), status));
}

const TLocale& CurrentLocale() noexcept {
  return *Current();
}

std::shared_ptr<const TLocale> SetCurrentLocale(std::shared_ptr<const TLocale> locale) {
  if (!locale) locale = TLocale::FromEnvironment();
  // References earlier returned by CurrentLocale stay valid only while the returned pointer, or
  // another owner, keeps the old locale alive.
  std::shared_ptr<const TLocale> previous = std::move(Current());
  Current() = std::move(locale);
  return previous;
}

}  // namespace ruduv
