// Variant: one value of any of the kinds that fields, key values and look-up
// results carry, or an array of such values. Texts are Windows-1252 bytes; a
// DateTime holds the engine's stored form (day number * 86,400,000 + ms).
//
// Conversions between kinds follow the current locale (decimal separator,
// date and time formats). A conversion that cannot be made raises
// EGeneralError "Invalid variant type conversion"; indexing outside an array
// raises EGeneralError "Variant array index out of bounds".
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ruduv {

enum TVarType : uint8_t {
  varEmpty,
  varNull,
  varBoolean,
  varInteger,
  varDouble,
  varCurrency,
  varDateTime,
  varString,
  varArray,
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool value) : type_(varBoolean), value_(value) {}
  Variant(int value) : type_(varInteger), value_(int64_t{value}) {}
  Variant(int64_t value) : type_(varInteger), value_(value) {}
  Variant(double value) : type_(varDouble), value_(value) {}
  Variant(std::string value) : type_(varString), value_(std::move(value)) {}
  Variant(const char* value) : type_(varString), value_(std::string(value)) {}
  Variant(std::vector<Variant> items) : type_(varArray), value_(std::move(items)) {}

  static Variant Null();
  static Variant Currency(double value);
  static Variant DateTime(double storedValue);

  TVarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNull() const { return type_ == varNull; }
  bool IsArray() const { return type_ == varArray; }

  // Empty gives "", 0, 0.0, false; Null and arrays cannot be converted.
  std::string ToString() const;
  int64_t ToInteger() const;  // doubles are rounded half to even
  double ToDouble() const;
  bool ToBoolean() const;
  double ToDateTime() const;
  // The value as a variant of kind `type` (Empty and Null stay as they are when
  // asked for themselves; anything else to Empty, Null or array fails).
  Variant ConvertTo(TVarType type) const;

  // Arrays: elements 0 .. HighBound().
  int HighBound() const;
  const Variant& operator[](int index) const;
  Variant& operator[](int index);

  // Same kind and same value (arrays element by element).
  bool operator==(const Variant& other) const;

 private:
  using TValue =
      std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<Variant>>;
  Variant(TVarType type, TValue value) : type_(type), value_(std::move(value)) {}
  const std::vector<Variant>& Items() const;

  TVarType type_ = varEmpty;
  TValue value_;
};

// The value as text, with Null and Empty as "".
std::string VarToStr(const Variant& value);

}  // namespace ruduv
