/*
 * Keeps a test dataset's rows as byte records in a vector and serves them to the engine through
 * its record-buffer hooks. Each definition owns a slot of one has-value byte plus its native
 * value, packed at offsets fixed in the constructor; BLOB-family slots hold an owned std::string*
 * that CopyValues deep-copies and FreeValues deletes. GetRecord copies the row at cursor_ into an
 * engine buffer and writes a trailer whose row id is also the bookmark; InternalPost finds an
 * edited row again by that id or inserts a new row. Field reads and writes go through StateBuffer,
 * so Lookup can scan rows by pointing scanRecord_ at each one under dsFilter.
 */
#include "memory_dataset.h"

#include <cmath>
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "locale/calendar.h"

namespace ruduv::testing {
namespace {

// The trailer follows the calculated-field area: an int64 row id at offset 0, the bookmark flag
// byte at 8 and an int32 record number at 9, 13 bytes in all.
constexpr int kTrailerSize = 8 + 1 + 4;  // id, bookmark flag, record number

// Values of these types are kept as a heap std::string pointer in the slot instead of inline
// bytes.
bool IsBlobType(TDataType type) {
  return type == TDataType::Blob || type == TDataType::Memo || type == TDataType::Graphic ||
         type == TDataType::FmtMemo;
}

// The inline size a slot needs after its has-value byte: a pointer for BLOB-family types,
// otherwise the data size a TField of the same type and size reports.
int NativeSize(const TFieldDef& def) {
  if (IsBlobType(def.Type)) return sizeof(std::string*);
  return TField(def.Name, def.Type, def.Size).DataSize();
}

// Slots are packed by byte sums, so values are unaligned; memcpy reads and writes them without
// alignment or aliasing trouble.
template <class T>
T Load(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
void Store(uint8_t* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

}  // namespace

// A BLOB value as a stream: loaded from the buffer of the state, stored into the
// active buffer when a written stream is destroyed.
class TMemoryDataSet::BlobStream : public TMemoryStream {
 public:
  // A write-mode stream starts empty, so its contents replace the whole value. Other modes copy
  // the current string from the state's buffer; no buffer or a cleared has-value byte gives an
  // empty stream. Seek(0) rewinds so reads start at the first byte.
  BlobStream(TMemoryDataSet& dataSet, TField& field, TBlobStreamMode mode)
      : dataSet_(dataSet), field_(field), modified_(mode == bmWrite) {
    if (mode == bmWrite) return;
    const uint8_t* record = dataSet.StateBuffer();
    if (record == nullptr) return;
    const uint8_t* slot = dataSet.Slot(record, field.FieldNo() - 1);
    if (slot[0] == 0) return;
    const std::string* text = Load<std::string*>(slot + 1);
    TMemoryStream::Write(text->data(), text->size());
    Seek(0);
  }
  // Write mode sets modified_ at construction, so even an unwritten write stream stores on
  // destruction. The old string is deleted first; an empty stream leaves the slot without a value,
  // otherwise a fresh copy is stored, and deFieldChange is raised.
  ~BlobStream() override {
    if (!modified_) return;
    uint8_t* slot = dataSet_.Slot(dataSet_.ActiveBuffer(), field_.FieldNo() - 1);
    delete Load<std::string*>(slot + 1);
    Store<std::string*>(slot + 1, nullptr);
    slot[0] = Size() > 0 ? 1 : 0;
    if (Size() > 0) Store(slot + 1, new std::string(reinterpret_cast<const char*>(Data()), Size()));
    dataSet_.DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field_));
  }
  // Marking writes lets a stream opened for reading and then written also store its contents back.
  void Write(const void* buffer, size_t count) override {
    TMemoryStream::Write(buffer, count);
    modified_ = true;
  }

 private:
  TMemoryDataSet& dataSet_;
  TField& field_;
  bool modified_;
};

// Offsets are running sums of one flag byte plus each native size: for native sizes 4 and 8,
// offsets become 0 and 5 and recordSize_ ends at 14.
TMemoryDataSet::TMemoryDataSet(std::string name, std::vector<TFieldDef> definitions)
    : TDataSet(std::move(name)), definitions_(std::move(definitions)) {
  for (const TFieldDef& def : definitions_) {
    offsets_.push_back(recordSize_);
    valueSizes_.push_back(NativeSize(def));
    recordSize_ += 1 + valueSizes_.back();
  }
}

// Row's byte vector does not free the string pointers it holds, so each row's BLOB values are
// deleted here after closing.
TMemoryDataSet::~TMemoryDataSet() {
  CloseForDestroy();
  for (Row& row : rows_) FreeValues(row.data.data());
}

bool TMemoryDataSet::IsBlobDefinition(int definition) const {
  return IsBlobType(definitions_[static_cast<size_t>(definition)].Type);
}

uint8_t* TMemoryDataSet::Slot(uint8_t* record, int definition) const {
  return record + offsets_[static_cast<size_t>(definition)];
}

const uint8_t* TMemoryDataSet::Slot(const uint8_t* record, int definition) const {
  return record + offsets_[static_cast<size_t>(definition)];
}

// Resetting pointer and flag after the delete makes a second call on the same record harmless;
// non-BLOB slots are left as they are.
void TMemoryDataSet::FreeValues(uint8_t* record) const {
  for (int i = 0; i < static_cast<int>(definitions_.size()); ++i) {
    if (!IsBlobDefinition(i)) continue;
    uint8_t* slot = Slot(record, i);
    delete Load<std::string*>(slot + 1);
    Store<std::string*>(slot + 1, nullptr);
    slot[0] = 0;
  }
}

// Frees the target's strings, copies recordSize_ bytes (pointers included), then gives each BLOB
// slot its own new string so both records own separate values. The calculated-field area and
// trailer of to are untouched. from and to must be different records, since freeing to first would
// delete strings from points at.
void TMemoryDataSet::CopyValues(const uint8_t* from, uint8_t* to) const {
  FreeValues(to);
  std::memcpy(to, from, static_cast<size_t>(recordSize_));
  for (int i = 0; i < static_cast<int>(definitions_.size()); ++i) {
    if (!IsBlobDefinition(i)) continue;
    const std::string* text = Load<std::string*>(Slot(from, i) + 1);
    Store(Slot(to, i) + 1, text != nullptr ? new std::string(*text) : nullptr);
  }
}

// Each row takes the next id, so ids are unique and grow with insertion order. Values past the
// definitions are ignored; missing ones leave zeroed slots without a value.
void TMemoryDataSet::AddRow(const std::vector<Variant>& values) {
  Row row;
  row.id = nextId_++;
  row.data.assign(static_cast<size_t>(recordSize_), 0);
  for (size_t i = 0; i < values.size() && i < definitions_.size(); ++i) {
    const Variant& value = values[i];
    if (value.IsNull() || value.IsEmpty()) continue;
    uint8_t* slot = Slot(row.data.data(), static_cast<int>(i));
    slot[0] = 1;
    uint8_t* native = slot + 1;
    switch (definitions_[i].Type) {
      case TDataType::String: {
        // Longer text is cut to the definition size; the bytes after it stay zero from assign.
        const std::string text = value.ToString();
        std::memcpy(native, text.data(),
                    std::min(text.size(), static_cast<size_t>(definitions_[i].Size)));
        break;
      }
      case TDataType::SmallInt:
      case TDataType::Word:
        Store(native, static_cast<int16_t>(value.ToInteger()));
        break;
      case TDataType::Boolean:
        // Booleans are stored as int16 -1 for true and 0 for false.
        Store(native, static_cast<int16_t>(value.ToBoolean() ? -1 : 0));
        break;
      case TDataType::Integer:
      case TDataType::AutoInc:
        Store(native, static_cast<int32_t>(value.ToInteger()));
        break;
      case TDataType::LargeInt:
        Store(native, value.ToInteger());
        break;
      case TDataType::Date:
        // Stores the day number; floor rounds down, so 1.5 days of milliseconds gives day 1.
        Store(native, static_cast<int32_t>(std::floor(value.ToDateTime() / kMsPerDay)));
        break;
      case TDataType::Time:
        // Keeps only the milliseconds past the start of the value's day.
        Store(native, static_cast<int32_t>(std::fmod(value.ToDateTime(), kMsPerDay)));
        break;
      case TDataType::Float:
      case TDataType::Currency:
      case TDataType::DateTime:
        Store(native, value.ToDouble());
        break;
      default:
        // BLOB-family types land here; the row owns the new string and FreeValues deletes it.
        Store(native, new std::string(value.ToString()));
        break;
    }
  }
  rows_.push_back(std::move(row));
}

// Reads the stored row directly. Date and Time come back as their int32 day number or
// milliseconds, not as a DateTime, and String text ends at the first zero byte.
Variant TMemoryDataSet::RowValue(int row, int definition) const {
  const uint8_t* slot = Slot(rows_[static_cast<size_t>(row)].data.data(), definition);
  if (slot[0] == 0) return Variant::Null();
  const uint8_t* native = slot + 1;
  switch (definitions_[static_cast<size_t>(definition)].Type) {
    case TDataType::String:
      return Variant(std::string(reinterpret_cast<const char*>(native)));
    case TDataType::SmallInt:
    case TDataType::Word:
      return Variant(int64_t{Load<int16_t>(native)});
    case TDataType::Boolean:
      return Variant(Load<int16_t>(native) != 0);
    case TDataType::Integer:
    case TDataType::AutoInc:
    case TDataType::Date:
    case TDataType::Time:
      return Variant(int64_t{Load<int32_t>(native)});
    case TDataType::LargeInt:
      return Variant(Load<int64_t>(native));
    case TDataType::Float:
    case TDataType::Currency:
    case TDataType::DateTime:
      return Variant(Load<double>(native));
    default:
      return Variant(*Load<std::string*>(native));
  }
}

// Zeroing leaves every has-value byte cleared and every BLOB pointer null, which FreeValues and
// CopyValues depend on before their first delete.
TRecordBuffer TMemoryDataSet::AllocRecordBuffer() {
  const size_t size = static_cast<size_t>(recordSize_ + CalcFieldsSize() + kTrailerSize);
  auto* buffer = new uint8_t[size];
  std::memset(buffer, 0, size);
  return buffer;
}

void TMemoryDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  FreeValues(buffer);
  delete[] buffer;
  buffer = nullptr;
}

// Owned strings are freed before the memset would lose their pointers. A new record has id 0, flag
// bfInserted and record number -1, which GetRecNo then reports.
void TMemoryDataSet::InternalInitRecord(TRecordBuffer buffer) {
  FreeValues(buffer);
  std::memset(buffer, 0, static_cast<size_t>(recordSize_ + CalcFieldsSize() + kTrailerSize));
  uint8_t* trailer = buffer + recordSize_ + CalcFieldsSize();
  trailer[8] = bfInserted;
  Store<int32_t>(trailer + 9, -1);
}

// An empty dataset returns grEOF in every mode without touching cursor_. gmNext from -1 lands on
// row 0 and at the last row returns grEOF, leaving cursor_. With 3 rows after InternalLast
// (cursor_ 3), gmPrior lands on row 2. gmCurrent off every row is an error.
TGetResult TMemoryDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
  const int count = RowCount();
  if (count == 0) return grEOF;
  switch (mode) {
    case gmCurrent:
      if (cursor_ < 0 || cursor_ >= count) {
        if (doCheck) RaiseError(Name(), msg::kNoRecords);
        return grError;
      }
      break;
    case gmNext:
      if (cursor_ >= count - 1) return grEOF;
      ++cursor_;
      break;
    case gmPrior:
      if (cursor_ <= 0) return grBOF;
      --cursor_;
      break;
  }
  // Values are copied before GetCalcFields so calculated fields see them; the record number is
  // 1-based, so cursor_ 0 gives 1.
  const Row& row = rows_[static_cast<size_t>(cursor_)];
  CopyValues(row.data.data(), buffer);
  uint8_t* trailer = buffer + recordSize_ + CalcFieldsSize();
  Store(trailer, row.id);
  trailer[8] = bfCurrent;
  Store<int32_t>(trailer + 9, cursor_ + 1);
  GetCalcFields(buffer);
  return grOK;
}

// Field defs are built before fields are created and bound; the 8-byte bookmark size matches the
// int64 id at the start of the trailer.
void TMemoryDataSet::InternalOpen() {
  UpdateFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  setBookmarkSize(8);
  cursor_ = -1;
  open_ = true;
}

void TMemoryDataSet::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  cursor_ = -1;
  open_ = false;
}

void TMemoryDataSet::InternalInitFieldDefs() {
  FieldDefs().Clear();
  for (const TFieldDef& def : definitions_) FieldDefs().Add(def.Name, def.Type, def.Size);
}

void TMemoryDataSet::GetBookmarkData(TRecordBuffer buffer, uint8_t* data) const {
  std::memcpy(data, buffer + recordSize_ + CalcFieldsSize(), 8);
}

void TMemoryDataSet::SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) {
  std::memcpy(buffer + recordSize_ + CalcFieldsSize(), data, 8);
}

TBookmarkFlag TMemoryDataSet::GetBookmarkFlag(TRecordBuffer buffer) const {
  return static_cast<TBookmarkFlag>(buffer[recordSize_ + CalcFieldsSize() + 8]);
}

void TMemoryDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  buffer[recordSize_ + CalcFieldsSize() + 8] = flag;
}

int TMemoryDataSet::IndexOf(int64_t id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return -1;
}

// An id not found among the rows leaves cursor_ where it was.
void TMemoryDataSet::InternalGotoBookmark(const uint8_t* bookmark) {
  const int index = IndexOf(Load<int64_t>(bookmark));
  if (index >= 0) cursor_ = index;
}

// A buffer's trailer begins with its row id, so it serves directly as the bookmark.
void TMemoryDataSet::InternalSetToRecord(TRecordBuffer buffer) {
  InternalGotoBookmark(buffer + recordSize_ + CalcFieldsSize());
}

bool TMemoryDataSet::BookmarkValid(const TBookmark& bookmark) const {
  return bookmark.size() == 8 && IndexOf(Load<int64_t>(bookmark.data())) >= 0;
}

// Ids follow insertion order, not row position: a row inserted before row id 1 later gets a larger
// id, say 4, and compares after it.
int TMemoryDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.empty() || b.empty()) return TDataSet::CompareBookmarks(a, b);
  const int64_t x = Load<int64_t>(a.data());
  const int64_t y = Load<int64_t>(b.data());
  return x < y ? -1 : (x > y ? 1 : 0);
}

int TMemoryDataSet::GetRecordCount() const {
  CheckActive();
  return RowCount();
}

int TMemoryDataSet::GetRecNo() const {
  CheckActive();
  const TRecordBuffer buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
  return Load<int32_t>(buffer + recordSize_ + CalcFieldsSize() + 9);
}

// The target is clamped to 1..RowCount, so 0 becomes 1 and 10 with 3 rows becomes 3; the RecNo
// check uses the unclamped value. Resync then reloads buffers around the new cursor.
void TMemoryDataSet::InternalSetRecNo(int value) {
  CheckBrowseMode();
  if (value == RecNo()) return;
  value = std::min(std::max(value, 1), RowCount());
  DoBeforeScroll();
  cursor_ = value - 1;
  Resync(rmCenter);
  DoAfterScroll();
}

void TMemoryDataSet::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(buffer + recordSize_, 0, static_cast<size_t>(CalcFieldsSize()));
}

// Browsing an empty dataset yields null so field reads report no value; dsFilter reads whichever
// record Lookup points scanRecord_ at.
uint8_t* TMemoryDataSet::StateBuffer() const {
  switch (State()) {
    case dsBrowse:
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsNewValue:
    case dsOldValue:
      return ActiveBuffer();
    case dsCalcFields:
      return CalcBuffer();
    case dsFilter:
      return const_cast<uint8_t*>(scanRecord_);
    default:
      return nullptr;
  }
}

// With a null buffer the call only answers whether the field has a value; otherwise the
// destination is zeroed first so shorter copies stay terminated.
bool TMemoryDataSet::GetFieldData(const TField& field, void* buffer) {
  uint8_t* record = StateBuffer();
  if (record == nullptr) return false;
  if (buffer != nullptr) std::memset(buffer, 0, static_cast<size_t>(field.DataSize()));
  // Fields without a definition number live in the calculated-field area at their own Offset, with
  // the same has-value byte layout.
  if (field.FieldNo() <= 0) {
    const uint8_t* place = record + recordSize_ + field.Offset();
    if (place[0] != 0 && buffer != nullptr)
      std::memcpy(buffer, place + 1, static_cast<size_t>(field.DataSize()));
    return place[0] != 0;
  }
  const int definition = field.FieldNo() - 1;
  const uint8_t* slot = Slot(record, definition);
  if (slot[0] == 0) return false;
  // BLOB values are read through CreateBlobStream, so only their presence is reported here.
  if (buffer == nullptr || field.IsBlob()) return true;
  // A persistent String field may be shorter than its definition.
  const auto size = field.DataType() == TDataType::String
                        ? std::min<size_t>(static_cast<size_t>(field.Size()),
                                           static_cast<size_t>(valueSizes_[definition] - 1))
                        : static_cast<size_t>(field.DataSize());
  std::memcpy(buffer, slot + 1, size);
  return true;
}

// Calculated fields may be set in edit, insert, calc and filter states; data fields are also
// refused in dsCalcFields, when read-only, or when Validate rejects the value, all before anything
// is written.
void TMemoryDataSet::SetFieldData(TField& field, const void* buffer) {
  const TDataSetState state = State();
  if (state != dsEdit && state != dsInsert && state != dsCalcFields && state != dsFilter)
    RaiseError(Name(), msg::kNotInEditMode);
  uint8_t* record = StateBuffer();
  const auto* data = static_cast<const uint8_t*>(buffer);
  // A null buffer clears the value: flag 0 and zeroed bytes.
  if (field.FieldNo() <= 0) {
    uint8_t* place = record + recordSize_ + field.Offset();
    place[0] = data != nullptr ? 1 : 0;
    std::memset(place + 1, 0, static_cast<size_t>(field.DataSize()));
    if (data != nullptr) std::memcpy(place + 1, data, static_cast<size_t>(field.DataSize()));
    return;
  }
  if (state == dsCalcFields) RaiseError(Name(), msg::kCannotEditCalcFields);
  if (field.ReadOnly()) RaiseError(Name(), Format(msg::kFieldReadOnly, {field.DisplayName()}));
  field.Validate(buffer);
  const int definition = field.FieldNo() - 1;
  uint8_t* slot = Slot(record, definition);
  // Zeroing the whole native value first leaves a terminator after a shorter String copy.
  std::memset(slot + 1, 0, static_cast<size_t>(valueSizes_[definition]));
  slot[0] = data != nullptr ? 1 : 0;
  if (data != nullptr) {
    // Strings copy up to their terminator, capped one byte short of the native size so a zero
    // always follows.
    const auto size = field.DataType() == TDataType::String
                          ? std::min(std::strlen(reinterpret_cast<const char*>(data)),
                                     static_cast<size_t>(valueSizes_[definition] - 1))
                          : static_cast<size_t>(field.DataSize());
    std::memcpy(slot + 1, data, size);
  }
  // Writes during a filter scan raise no field-change event.
  if (state != dsFilter) DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
}

// The stream stores into whatever record is active when it is destroyed, so a write stream must be
// destroyed while the same record is still being edited.
std::unique_ptr<TStream> TMemoryDataSet::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  CheckActive();
  if (mode != bmRead && State() != dsEdit && State() != dsInsert)
    RaiseError(Name(), msg::kNotInEditMode);
  return std::make_unique<BlobStream>(*this, field, mode);
}

// The stored row always gets a new id, and cursor_ moves onto it.
void TMemoryDataSet::StoreNewRow(const uint8_t* buffer, int position) {
  Row row;
  row.id = nextId_++;
  row.data.assign(static_cast<size_t>(recordSize_), 0);
  CopyValues(buffer, row.data.data());
  rows_.insert(rows_.begin() + position, std::move(row));
  cursor_ = position;
}

// An edited buffer carries its row's id in the trailer, so the row is found by that id and
// overwritten in place; any other state stores a new row.
void TMemoryDataSet::InternalPost() {
  hookCalls.push_back("InternalPost");
  const TRecordBuffer buffer = ActiveBuffer();
  if (State() == dsEdit) {
    int64_t id = 0;
    GetBookmarkData(buffer, reinterpret_cast<uint8_t*>(&id));
    const int index = IndexOf(id);
    CopyValues(buffer, rows_[static_cast<size_t>(index)].data.data());
    cursor_ = index;
    return;
  }
  // bfEOF marks a record added at the end, which goes after the last row; otherwise it goes at the
  // cursor.
  InternalAddRecord(buffer, GetBookmarkFlag(buffer) == bfEOF);
}

void TMemoryDataSet::InternalAddRecord(TRecordBuffer buffer, bool append) {
  // cursor_ -1 (before the first row) is raised to 0, so the record becomes the first row.
  StoreNewRow(buffer, append ? RowCount() : std::max(cursor_, 0));
}

// cursor_ is not changed, so after the erase it indexes the row that followed the deleted one.
void TMemoryDataSet::InternalDelete() {
  hookCalls.push_back("InternalDelete");
  FreeValues(rows_[static_cast<size_t>(cursor_)].data.data());
  rows_.erase(rows_.begin() + cursor_);
}

// Rows are scanned in storage order, independent of cursor_, and the first row whose key values
// equal keyValues wins; with no match the result is Null. TTempState puts the dataset in dsFilter
// so field reads go through scanRecord_, which is reset before returning.
Variant TMemoryDataSet::Lookup(std::string_view keyFields, const Variant& keyValues,
                               std::string_view resultFields) {
  CheckActive();
  TTempState state(*this, dsFilter);
  for (const Row& row : rows_) {
    scanRecord_ = row.data.data();
    const Variant values = FieldValues(keyFields);
    if (values == keyValues) {
      const Variant result = FieldValues(resultFields);
      scanRecord_ = nullptr;
      return result;
    }
  }
  scanRecord_ = nullptr;
  return Variant::Null();
}

}  // namespace ruduv::testing
