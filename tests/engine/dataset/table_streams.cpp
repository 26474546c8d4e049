/*
 * Builds the bytes of table files for tests. An empty table built from field definitions is loaded
 * into a TRuduvCursor, and each row becomes a stored record filled field by field according to its
 * type. The store is then written back out with the session cipher. AllFieldTypes supplies a
 * definition list that covers each data type in one table.
 */
#include "table_streams.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "dataset/session.h"
#include "format/new_table.h"
#include "locale/calendar.h"
#include "store/record_data.h"
#include "store/record_store.h"
#include "store/table_reader.h"
#include "store/table_writer.h"

namespace ruduv::testing {
namespace {

// Writes one value into the record buffer at the field's offset. Text for String fields and the
// bytes for the default (blob) case are copied into memory from the store's AllocValue, and the
// slot points at that copy.
void StoreValue(TRuduvCursor& store, const TRuduvField& field, const Variant& value,
                uint8_t* data) {
  uint8_t* slot = data + field.offset;
  switch (field.type) {
    case TFieldType::SmallInt:
    case TFieldType::Boolean:
      // A Boolean takes the same 16-bit slot as SmallInt, as -1 for true and 0 for false.
      StoreSlot(slot, static_cast<int16_t>(field.type == TFieldType::Boolean
                                               ? (value.ToBoolean() ? -1 : 0)
                                               : value.ToInteger()));
      break;
    case TFieldType::Integer:
    case TFieldType::AutoInc:
      StoreSlot(slot, static_cast<int32_t>(value.ToInteger()));
      break;
    case TFieldType::Date:
      // The value is in milliseconds. A Date keeps whole days, rounded down, so -1 ms gives day -1
      // rather than 0. A Time keeps the milliseconds within the day.
      StoreSlot(slot, static_cast<int32_t>(std::floor(value.ToDateTime() / kMsPerDay)));
      break;
    case TFieldType::Time:
      StoreSlot(slot, static_cast<int32_t>(std::fmod(value.ToDateTime(), kMsPerDay)));
      break;
    case TFieldType::Double:
    case TFieldType::Currency:
    case TFieldType::DateTime:
      StoreSlot(slot, value.ToDouble());
      break;
    case TFieldType::SmallStr: {
      const std::string text = value.ToString();
      // Text is cut to slotSize - 1 bytes. For example, with a slot of 4, "Barolo" becomes "Bar".
      std::memcpy(slot, text.data(), std::min<size_t>(text.size(), field.slotSize - 1u));
      break;
    }
    case TFieldType::String: {
      const std::string text = value.ToString();
      char* copy = store.AllocValue(text.size() + 1);
      std::memcpy(copy, text.c_str(), text.size() + 1);
      StoreText(slot, copy);
      break;
    }
    default: {
      const std::string bytes = value.ToString();
      auto* copy = reinterpret_cast<uint8_t*>(store.AllocValue(bytes.size()));
      std::memcpy(copy, bytes.data(), bytes.size());
      StoreBlob(slot, TBlobValue{copy, static_cast<int32_t>(bytes.size())});
      break;
    }
  }
}

}  // namespace

std::vector<uint8_t> TableStream(const std::vector<TFieldDef>& definitions,
                                 const std::vector<std::vector<Variant>>& rows) {
  TMemoryStream empty(BuildNewTableStream(definitions));
  TRuduvCursor store;
  std::string error;
  // The password callback refuses every prompt, so only a table that needs no password loads.
  if (!LoadTableStream(
          empty, store, Session().Cipher(),
          [](uint8_t(&)[kCheckBlockSize], std::string&) { return false; }, error))
    throw std::runtime_error(error);
  for (const std::vector<Variant>& row : rows) {
    uint8_t* data = store.NewRecordData();
    // Values beyond the field count are ignored. Null or empty values are skipped, leaving the
    // slot as NewRecordData made it.
    for (size_t i = 0; i < row.size() && i < static_cast<size_t>(store.FieldCount()); ++i)
      if (!row[i].IsNull() && !row[i].IsEmpty())
        StoreValue(store, *store.FieldAt(static_cast<int>(i)), row[i], data);
    std::string reason;
    const bool stored = store.StoreRecord(data, nullptr, reason);
    // The buffer is freed whether or not StoreRecord accepted it, and a refusal is thrown with its
    // reason.
    store.DeleteRecordData(data);
    if (!stored) throw std::runtime_error(reason);
  }
  TMemoryStream out;
  WriteTableStream(out, store, Session().Cipher());
  return out.Bytes();
}

std::vector<TFieldDef> AllFieldTypes() {
  return {{"VINO", TDataType::String, 50}, {"FLAG", TDataType::String, 3},
          {"ANNO", TDataType::SmallInt},   {"N", TDataType::Integer},
          {"OK", TDataType::Boolean},      {"PREZZO", TDataType::Float},
          {"COSTO", TDataType::Currency},  {"D", TDataType::Date},
          {"T", TDataType::Time},          {"DT", TDataType::DateTime},
          {"ID", TDataType::AutoInc},      {"NOTE", TDataType::Memo}};
}

}  // namespace ruduv::testing
