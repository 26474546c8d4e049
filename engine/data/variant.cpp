/*
 * Converts a Variant between its kinds and gives access to arrays. Each To* method switches on
 * type_ and reads the one alternative that kind stores: bool, int64_t, a double shared by Double,
 * Currency and DateTime, or a string. Null and arrays fall through every switch into
 * ConversionError, which throws EGeneralError. ConvertTo picks the To* method for the target kind
 * and rebuilds the variant through the matching constructor or factory.
 */
#include "data/variant.h"

#include <cmath>

#include "base/errors.h"
#include "base/messages.h"
#include "data/value_text.h"
#include "locale/ascii_case.h"
#include "locale/locale.h"

namespace ruduv {
namespace {

[[noreturn]] void ConversionError() {
  throw EGeneralError(msg::kInvalidVariantConversion);
}

// Rounds by std::nearbyint under the current rounding mode, by default half to even, so 2.5 gives
// 2 and 3.5 gives 4. The test is negated so that NaN, for which every comparison is false, fails
// too.
int64_t RoundToInteger(double value) {
  // Doubles of magnitude 2^63 and beyond (and NaN) have no 64-bit integer.
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) ConversionError();
  return static_cast<int64_t>(std::nearbyint(value));
}

double TextToDouble(const std::string& text) {
  double value = 0;
  if (!CurrentLocale().TextToFloat(text, value)) ConversionError();
  return value;
}

}  // namespace

Variant Variant::Null() {
  return Variant(varNull, std::monostate{});
}

Variant Variant::Currency(double value) {
  return Variant(varCurrency, value);
}

Variant Variant::DateTime(double storedValue) {
  return Variant(varDateTime, storedValue);
}

std::string Variant::ToString() const {
  switch (type_) {
    case varEmpty:
      return {};
    case varBoolean:
      return std::get<bool>(value_) ? "True" : "False";
    case varInteger:
      return std::to_string(std::get<int64_t>(value_));
    case varDouble:
    case varCurrency:
      return FloatToGeneralText(std::get<double>(value_));
    case varDateTime:
      return DateTimeValueToText(std::get<double>(value_));
    case varString:
      return std::get<std::string>(value_);
    case varNull:
    case varArray:
      break;
  }
  ConversionError();
}

int64_t Variant::ToInteger() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varBoolean:
      return std::get<bool>(value_) ? -1 : 0;
    case varInteger:
      return std::get<int64_t>(value_);
    case varDouble:
    case varCurrency:
    case varDateTime:
      return RoundToInteger(std::get<double>(value_));
    // Plain digits are tried first, so integers beyond a double's 53-bit precision keep every
    // digit. Other text is read as a locale float and rounded: with ',' as the separator, "2,5"
    // gives 2.
    case varString: {
      const auto& text = std::get<std::string>(value_);
      int64_t value = 0;
      if (TextToInteger(text, value)) return value;
      return RoundToInteger(TextToDouble(text));
    }
    case varNull:
    case varArray:
      break;
  }
  ConversionError();
}

double Variant::ToDouble() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varBoolean:
      return std::get<bool>(value_) ? -1 : 0;
    case varInteger:
      return static_cast<double>(std::get<int64_t>(value_));
    case varDouble:
    case varCurrency:
    case varDateTime:
      return std::get<double>(value_);
    case varString:
      return TextToDouble(std::get<std::string>(value_));
    case varNull:
    case varArray:
      break;
  }
  ConversionError();
}

bool Variant::ToBoolean() const {
  switch (type_) {
    case varEmpty:
      return false;
    case varBoolean:
      return std::get<bool>(value_);
    case varInteger:
      return std::get<int64_t>(value_) != 0;
    case varDouble:
    case varCurrency:
    case varDateTime:
      return std::get<double>(value_) != 0;
    // The two words match in any ASCII case. Any other text must read as a number and is true when
    // it is non-zero.
    case varString: {
      const auto& text = std::get<std::string>(value_);
      if (EqualsAsciiIgnoringCase(text, "True")) return true;
      if (EqualsAsciiIgnoringCase(text, "False")) return false;
      return TextToDouble(text) != 0;
    }
    case varNull:
    case varArray:
      break;
  }
  ConversionError();
}

double Variant::ToDateTime() const {
  if (type_ == varString) {
    double value = 0;
    if (!CurrentLocale().TextToDateTime(std::get<std::string>(value_), value)) ConversionError();
    return value;
  }
  if (type_ == varBoolean) ConversionError();
  return ToDouble();
}

Variant Variant::ConvertTo(TVarType type) const {
  // The same kind gives a copy, which keeps Empty and Null. Asking for varArray still reaches the
  // switch, which refuses it.
  if (type == type_ && type != varArray) return *this;
  switch (type) {
    case varBoolean:
      return Variant(ToBoolean());
    case varInteger:
      return Variant(ToInteger());
    case varDouble:
      return Variant(ToDouble());
    case varCurrency:
      return Currency(ToDouble());
    case varDateTime:
      return DateTime(ToDateTime());
    case varString:
      return Variant(ToString());
    case varEmpty:
    case varNull:
    case varArray:
      break;
  }
  ConversionError();
}

const std::vector<Variant>& Variant::Items() const {
  if (type_ != varArray) ConversionError();
  return std::get<std::vector<Variant>>(value_);
}

// An empty array gives -1, so a loop from 0 to HighBound() runs no times.
int Variant::HighBound() const {
  return static_cast<int>(Items().size()) - 1;
}

const Variant& Variant::operator[](int index) const {
  const auto& items = Items();
  if (index < 0 || index >= static_cast<int>(items.size()))
    throw EGeneralError(msg::kVariantIndexOutOfBounds);
  return items[static_cast<size_t>(index)];
}

Variant& Variant::operator[](int index) {
  const Variant& self = *this;
  return const_cast<Variant&>(self[index]);
}

// std::variant compares the held alternatives, so arrays compare element by element through this
// operator. A Currency and a Double of equal value differ by type_.
bool Variant::operator==(const Variant& other) const {
  return type_ == other.type_ && value_ == other.value_;
}

std::string VarToStr(const Variant& value) {
  return value.IsNull() ? std::string() : value.ToString();
}

}  // namespace ruduv
