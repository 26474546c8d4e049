// The stored values of a dataset's visible records, read by their place in
// the visible list without moving the cursor or changing the dataset's
// state: for passes over millions of records, where a row view for each
// record costs more in state changes and calls than the reading itself.
// It reads what a row view's GetData and ReadStoredText read (an edit not
// yet posted is not seen), and holds while the visible list and the records
// stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace ruduv {

class TField;
class VEziviRavazez;
struct TRecordEntry;
struct TRuduvField;

class TVisibleRecords {
 public:
  // A field of the dataset bound for reading; one without a stored value (a
  // calculated or looked-up field, or none) reads nothing.
  class TColumn {
   public:
    // Whether Text reads it: a String or SmallStr value.
    bool IsText() const;

   private:
    friend class TVisibleRecords;
    // How ValueOr reads the value: a number of `size` bytes that is never
    // null, or null when all its bytes are zero (a date), read in place;
    // anything else through Read.
    enum TKind : uint8_t { ckOther, ckNumber, ckZeroIsNull };
    const TRuduvField* descriptor_ = nullptr;
    size_t dataSize_ = 0;
    uint32_t offset_ = 0;
    uint32_t size_ = 0;
    TKind kind_ = ckOther;
  };

  // Nothing to read while the dataset is closed.
  explicit TVisibleRecords(const VEziviRavazez& dataSet);

  int Count() const { return static_cast<int>(entries_.size()); }
  TColumn Column(const TField* field) const;
  // Visible record `index` (0 the first) becomes the one read; the records
  // a few places on are asked of the memory meanwhile, and the text of
  // the text columns that ReadAhead named in them.
  void Select(int index);
  // Adds a column to those whose texts Select asks for ahead (a few at most;
  // those that are not text are left out).
  void ReadAhead(const TColumn& column);
  // As GetData: `buffer` takes the field's DataSize bytes.
  bool Read(const TColumn& column, void* buffer) const;
  // The value of a field whose DataSize is sizeof(T); nothing for a null
  // one.
  template <typename T>
  std::optional<T> Value(const TColumn& column) const {
    T value{};
    if (column.kind_ != TColumn::ckOther && column.size_ == sizeof(T) && data_ != nullptr) {
      std::memcpy(&value, data_ + column.offset_, sizeof(T));
      if (column.kind_ == TColumn::ckNumber) return value;
      const T zero{};
      if (std::memcmp(&value, &zero, sizeof(T)) == 0) return std::nullopt;
      return value;
    }
    if (!Read(column, &value)) return std::nullopt;
    return value;
  }
  template <typename T>
  T ValueOr(const TColumn& column, T none) const {
    return Value<T>(column).value_or(none);
  }
  // As ReadStoredText: the stored characters, good until the record
  // changes; empty for a null value or a column that is not text.
  std::string_view Text(const TColumn& column) const;

 private:
  const VEziviRavazez& dataSet_;
  const std::vector<TRecordEntry*>& entries_;
  const uint8_t* data_ = nullptr;
  static constexpr size_t kMostReadAhead = 4;
  const TRuduvField* readAhead_[kMostReadAhead] = {};
  size_t readAheadCount_ = 0;
};

}  // namespace ruduv
