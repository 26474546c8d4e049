// TMemoryDataSet: a small dataset over a vector of records, for the framework's
// tests. Its cursor follows the engine's rules: -1 before the first record,
// the record count after the last; gmNext at the last record and gmPrior at the
// first fail and leave the cursor where it is; deleting leaves the cursor on
// the record after the deleted one. A posted new record goes before the record
// that was active when it was inserted (at the end for Append).
//
// Buffer: per definition a has-value byte and the native value (a BLOB-family
// value is an owned std::string*), then the calculated-field area, then the
// trailer (record id = bookmark, bookmark flag, record number).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace ruduv::testing {

class TMemoryDataSet : public TDataSet {
 public:
  TMemoryDataSet(std::string name, std::vector<TFieldDef> definitions);
  ~TMemoryDataSet() override;

  // Appends a record; values in definition order (Null or Empty: no value).
  void AddRow(const std::vector<Variant>& values);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The stored value of a record, read without the dataset's fields.
  Variant RowValue(int row, int definition) const;
  int64_t RowId(int row) const { return rows_[static_cast<size_t>(row)].id; }

  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool value) { readOnly_ = value; }

  // Calls of the editing hooks, for the tests.
  std::vector<std::string> hookCalls;

  bool GetFieldData(const TField& field, void* buffer) override;
  void SetFieldData(TField& field, const void* buffer) override;
  std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;
  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                 std::string_view resultFields) override;
  TUpdateStatus UpdateStatus() const override { return usUnmodified; }

  TDataSource* master = nullptr;
  TDataSource* MasterDataSource() const override { return master; }

 protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  int GetRecordSize() const override { return recordSize_; }
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = RowCount(); }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return open_; }
  void GetBookmarkData(TRecordBuffer buffer, uint8_t* data) const override;
  void SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalGotoBookmark(const uint8_t* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  int GetRecordCount() const override;
  int GetRecNo() const override;
  void InternalSetRecNo(int value) override;
  bool GetCanModify() const override { return !readOnly_; }
  void ClearCalcFields(TRecordBuffer buffer) override;
  void InternalEdit() override { hookCalls.push_back("InternalEdit"); }
  void InternalInsert() override { hookCalls.push_back("InternalInsert"); }
  void InternalPost() override;
  void InternalCancel() override { hookCalls.push_back("InternalCancel"); }
  void InternalDelete() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;

 private:
  struct Row {
    int64_t id = 0;
    std::vector<uint8_t> data;  // the record part of a buffer
  };
  class BlobStream;

  uint8_t* Slot(uint8_t* record, int definition) const;
  const uint8_t* Slot(const uint8_t* record, int definition) const;
  bool IsBlobDefinition(int definition) const;
  // The buffer whose values the current state reads; null for none.
  uint8_t* StateBuffer() const;
  void FreeValues(uint8_t* record) const;
  void CopyValues(const uint8_t* from, uint8_t* to) const;
  int IndexOf(int64_t id) const;
  void StoreNewRow(const uint8_t* buffer, int position);

  std::vector<TFieldDef> definitions_;
  std::vector<int> offsets_;
  std::vector<int> valueSizes_;
  int recordSize_ = 0;
  std::vector<Row> rows_;
  int64_t nextId_ = 1;
  int cursor_ = -1;
  bool open_ = false;
  bool readOnly_ = false;
  const uint8_t* scanRecord_ = nullptr;  // the record that dsFilter reads
};

}  // namespace ruduv::testing
