/*
 * Orders two stored values of one field, returning negative, zero or positive as a sorts before,
 * with or after b. Texts of every kind end up in CompareText, which compares the common prefix and
 * then the lengths. CompareKeys walks the key fields in order and returns the first difference,
 * comparing text case-sensitively.
 */
#include "store/field_compare.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "locale/locale.h"
#include "store/record_data.h"

namespace ruduv {
namespace {

template <class T>
int Sign(T a, T b) noexcept {
  return (a > b) - (a < b);
}

int CompareLengths(size_t la, size_t lb) noexcept {
  return Sign(la, lb);
}

}  // namespace

int CompareText(const char* a, size_t la, const char* b, size_t lb, bool caseInsensitive) noexcept {
  // An empty text sorts before any other and two empty texts are equal, without calling the
  // locale.
  if (la == 0 || lb == 0) return CompareLengths(la, lb);
  const size_t common = la < lb ? la : lb;
  const int result = caseInsensitive ? CurrentLocale().CompareIgnoreCase(
                                           std::string_view(a, common), std::string_view(b, common))
                                     : std::memcmp(a, b, common);
  // When the prefixes are equal, the shorter text sorts first: "ab" comes before "abc".
  return result != 0 ? result : CompareLengths(la, lb);
}

int CompareFieldValues(const uint8_t* a, const uint8_t* b, const TRuduvField& field,
                       bool caseInsensitive) noexcept {
  switch (field.type) {
    case TFieldType::SmallInt:
      return Sign(LoadSlot<int16_t>(a), LoadSlot<int16_t>(b));
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::AutoInc:
      return Sign(LoadSlot<int32_t>(a), LoadSlot<int32_t>(b));
    case TFieldType::Boolean: {
      const bool ta = LoadSlot<int16_t>(a) != 0;
      const bool tb = LoadSlot<int16_t>(b) != 0;
      return Sign(tb, ta);  // true sorts first
    }
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime: {
      const double da = LoadSlot<double>(a);
      const double db = LoadSlot<double>(b);
      if (da > db) return 1;
      return da == db ? 0 : -1;  // a NaN compares as smaller either way
    }
    case TFieldType::SmallStr: {
      const auto* ta = reinterpret_cast<const char*>(a);
      const auto* tb = reinterpret_cast<const char*>(b);
      // A small string either fills its slot or ends at its first zero byte.
      const size_t la = strnlen(ta, field.slotSize);
      const size_t lb = strnlen(tb, field.slotSize);
      // For right-aligned values the shorter one sorts first whatever its characters, so "9" comes
      // before "10".
      if (field.rightAligned == 1 && la != lb) return CompareLengths(la, lb);
      return CompareText(ta, la, tb, lb, caseInsensitive);
    }
    case TFieldType::String: {
      const char* ta = LoadText(a);
      const char* tb = LoadText(b);
      // A missing text sorts before any present one, and two missing texts are equal.
      if (ta == nullptr || tb == nullptr) return Sign(ta != nullptr, tb != nullptr);
      return CompareText(ta, std::strlen(ta), tb, std::strlen(tb), caseInsensitive);
    }
    case TFieldType::Memo:
    case TFieldType::FmtMemo: {
      const TBlobValue va = LoadBlob(a);
      const TBlobValue vb = LoadBlob(b);
      if (va.data == nullptr || vb.data == nullptr)
        return Sign(va.data != nullptr, vb.data != nullptr);
      // A negative length is read as empty.
      const auto la = static_cast<size_t>(va.length > 0 ? va.length : 0);
      const auto lb = static_cast<size_t>(vb.length > 0 ? vb.length : 0);
      return CompareText(reinterpret_cast<const char*>(va.data), la,
                         reinterpret_cast<const char*>(vb.data), lb, caseInsensitive);
    }
    case TFieldType::Unknown:
    case TFieldType::Blob:
    case TFieldType::Graphic:
      // These types have no order, so their values always compare equal.
      break;
  }
  return 0;
}

int CompareKeys(const uint8_t* dataA, const uint8_t* dataB, const std::vector<TRuduvField*>& fields,
                int count) noexcept {
  // A negative count compares every key field; a larger count is capped at the number of fields.
  const size_t n = count < 0 ? fields.size() : std::min(fields.size(), static_cast<size_t>(count));
  for (size_t i = 0; i < n; ++i) {
    const TRuduvField& field = *fields[i];
    const int result = CompareFieldValues(dataA + field.offset, dataB + field.offset, field, false);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace ruduv
