// TDataSet: the dataset base of our data-access framework. It keeps a window of
// record buffers for the data links of its data sources, an active record in
// that window, BOF and EOF flags and a state, fires the dataset events, and
// calls its implementation (the hooks below) for every data access.
//
// The window. Buffers 0 .. BufferedRecordCount()-1 hold consecutive records of
// the implementation's order; buffer BufferedRecordCount() is the spare that a
// fetch fills. The window is as large as the largest BufferCount that a link
// asks (at least 1). CurrentRecord() is the buffer whose record the
// implementation's cursor is on, -1 when unknown; before fetching after the
// window's last (or before its first) record the cursor is put on that buffer's
// record with InternalSetToRecord (InternalFirst / InternalLast for the BOF /
// EOF bookmark flags).
//
// Events are std::function members. An exception raised by an event (EAbort
// for a silent one) ends the operation; Before-events run before anything has
// changed, so an abort there leaves the dataset as it was.
//
// Ownership: the dataset owns its fields, persistent ones (added by the owner
// with AddField before opening, kept until the dataset is destroyed) and
// default ones (made from the field definitions at open, destroyed at close).
// A derived dataset closes itself in its destructor with CloseForDestroy: the
// hooks cannot run from this one.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/component.h"
#include "data/dataset_types.h"
#include "data/field.h"
#include "data/field_defs.h"
#include "data/find_test.h"
#include "data/variant.h"
#include "format/byte_stream.h"

namespace ruduv {

class TDataSource;
class TDataLink;

class TDataSet : public TComponent {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
  using TFilterRecordEvent = std::function<void(TDataSet& dataSet, bool& accept)>;

  explicit TDataSet(std::string name = {});
  ~TDataSet() override;

  // --- State, open and close ---------------------------------------------------
  TDataSetState State() const { return state_; }
  bool Active() const { return state_ != dsInactive; }
  void setActive(bool value);
  void Open() { setActive(true); }
  void Close() { setActive(false); }
  // "Cannot perform this operation on a closed dataset" unless active.
  void CheckActive() const;
  // A field of the record being edited or inserted was written.
  bool Modified() const { return modified_; }
  bool CanModify() const { return GetCanModify(); }
  // Data links hear nothing while controls are disabled; the outermost
  // EnableControls tells them once (a state change, then a data set change, or
  // the record set or layout change that happened meanwhile).
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  // Disables the controls for its life (unless `disable` is false), and
  // enables them however the scope ends. Left by an exception, what enabling
  // raises is shown through InternalHandleException, and the first exception
  // goes on.
  class TDisabledControls {
   public:
    explicit TDisabledControls(TDataSet& dataSet, bool disable = true);
    ~TDisabledControls() noexcept(false);
    TDisabledControls(const TDisabledControls&) = delete;
    TDisabledControls& operator=(const TDisabledControls&) = delete;

   private:
    TDataSet& dataSet_;
    bool disabled_;
    int uncaught_;
  };
  const std::vector<TDataSource*>& DataSources() const { return dataSources_; }
  // The data source of this dataset's master, for master-detail links.
  virtual TDataSource* MasterDataSource() const { return nullptr; }
  // True when following master data sources from `source` reaches this dataset.
  bool IsLinkedTo(const TDataSource* source) const;

  // --- Navigation -----------------------------------------------------------------
  // Each leaves edit mode first (CheckBrowseMode) and fires BeforeScroll and
  // AfterScroll.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to `distance` records (backwards when negative); returns how far it
  // moved, negative backwards. AfterScroll
  // fires only when a move was tried (not at EOF going forward, not at BOF going
  // back, not for 0).
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return activeRecord_ >= recordCount_; }
  int RecNo() const { return GetRecNo(); }
  void setRecNo(int value) { InternalSetRecNo(value); }
  int RecordCount() const { return GetRecordCount(); }
  // In insert state, the row where the new record stands among the records
  // (1-based): the records numbered from there on follow it. 0 otherwise, and
  // when the dataset has no record numbers.
  int NewRecordRow() const { return newRecordRow_; }
  // The active record's bookmark; empty when there is none (empty dataset, new
  // record).
  TBookmark GetBookmark() const;
  // Goes to the bookmarked record; an empty bookmark does nothing.
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark& bookmark) const;
  // Negative, 0 or positive; an empty bookmark sorts first.
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  // Refills the window around the cursor's record (see TResyncFlag).
  void Resync(TResyncMode mode);
  void Refresh();
  // Puts the implementation's cursor on the active record.
  void UpdateCursorPos();
  // Forgets where the cursor is; the next fetch positions it again.
  void CursorPosChanged() { currentRecord_ = -1; }
  // Leaves edit and insert state: a modified record is posted, an unmodified
  // one cancelled. Links hear CheckBrowseMode first.
  void CheckBrowseMode();
  bool FindFirst() { return FindRecord(true, true); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }
  bool FindLast() { return FindRecord(true, false); }
  bool Found() const { return found_; }
  // Whether OnFilterRecord (and the implementation's own filter) narrows the
  // records. Unsupported here: never filtered, and setting it does nothing.
  virtual bool Filtered() const { return false; }
  virtual void setFiltered(bool /*value*/) {}
  // A word for the next rebuild of the records from whoever is about to change
  // what OnFilterRecord accepts: `key` names the new test whole (the same key,
  // the same test), and `narrows`, when not empty, names an earlier test that
  // accepted every record this one accepts. A dataset may reuse what it built
  // for those tests while nothing else changed. `test`, when not null, is what
  // OnFilterRecord decides for every record, exactly: the dataset may run it
  // itself instead of calling the handler. Ignoring the word is correct.
  virtual void HintFilterStep(std::string_view /*key*/, std::string_view /*narrows*/,
                              const TFindTest* /*test*/) {}
  // Unsupported here: false and Null.
  virtual bool Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options);
  virtual Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                         std::string_view resultFields);

  // While a TRowView lives, the fields and the current-record queries
  // (UpdateStatus, RecNo) answer for the record numbered `recNo`, and nothing
  // moves: not the cursor, not the active record; nothing is posted and no
  // event is raised. A view that paints many rows reads each one so, at the
  // same cost anywhere in the records. The dataset browses meanwhile (a write
  // is refused as outside edit mode), calculated fields read as empty, and
  // views do not nest.
  class TRowView {
   public:
    TRowView(TDataSet& dataSet, int recNo);
    ~TRowView();
    TRowView(const TRowView&) = delete;
    TRowView& operator=(const TRowView&) = delete;
    // False when there is no such record, or the dataset cannot show one so:
    // the fields then read nothing.
    bool Valid() const { return valid_; }

   private:
    TDataSet& dataSet_;
    TDataSetState saved_;
    bool valid_ = false;
  };

  // --- Editing --------------------------------------------------------------------
  // Edit of an empty dataset inserts.
  void Edit();
  // A new record before the active one / after the last one.
  void Insert();
  void Append();
  // "Dataset not in edit or insert mode" outside edit and insert state; after
  // BeforePost, "Field '%s' must have a value" for a required field without
  // one, the record staying in edit or insert state.
  void Post();
  void Cancel();
  // Cancels in insert state; "Cannot perform this operation on an empty
  // dataset" without records.
  void Delete();
  // A new record with these field values (in field order; Empty values leave
  // the default), posted at once.
  void InsertRecord(const std::vector<Variant>& values) { AddRecord(values, false); }
  void AppendRecord(const std::vector<Variant>& values) { AddRecord(values, true); }
  // Asks the links to write their pending values into the record.
  void UpdateRecord();
  virtual TUpdateStatus UpdateStatus() const { return usUnmodified; }
  // A stream over a BLOB-family field's value; the caller owns it. Closing a
  // written stream stores its content. None here.
  virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);

  // --- Fields --------------------------------------------------------------------
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }
  const std::vector<TField*>& Fields() const { return fieldList_; }
  int FieldCount() const { return static_cast<int>(fieldList_.size()); }
  TField* FindField(std::string_view fieldName) const;
  // "Field '%s' not found" (with this dataset's name in front) for none.
  TField& FieldByName(std::string_view fieldName) const;
  // The fields of a ";"-separated name list, in order.
  std::vector<TField*> GetFieldList(std::string_view fieldNames) const;
  // One field's value, or an array of the values of several.
  Variant FieldValues(std::string_view fieldNames) const;
  void setFieldValues(std::string_view fieldNames, const Variant& values);
  // Adds a persistent field, owned by the dataset from then on. Only while
  // closed ("Cannot perform this operation on an open dataset").
  TField& AddField(std::unique_ptr<TField> field);
  // Destroys every field; only while closed.
  void DestroyFields();
  // Bytes of the calculated-field area: one has-value byte and DataSize bytes
  // per calculated or lookup field.
  int CalcFieldsSize() const { return calcFieldsSize_; }
  // The fields were made from the definitions at open.
  bool DefaultFields() const { return defaultFields_; }
  bool AutoCalcFields() const { return autoCalcFields_; }
  void setAutoCalcFields(bool value) { autoCalcFields_ = value; }

  // --- Field data (called by TField) ---------------------------------------------
  // The field's native value (field.h) from the buffer of the current state into
  // `buffer`, or only whether it has one when `buffer` is null.
  virtual bool GetFieldData(const TField& field, void* buffer) = 0;
  // A String field's text in the buffer of the current state, as
  // TField::ReadAsString gives it (empty for a null value), without copying
  // it: for tests that read one field of every record. False, with nothing
  // read, when the dataset keeps no such text.
  virtual bool ReadStoredText(const TField& /*field*/, std::string_view& /*text*/) { return false; }
  // Writes the native value (null clears) into the buffer of the current state.
  // A data field write outside the calculated and filter states ends with
  // DataEvent(deFieldChange, field).
  virtual void SetFieldData(TField& field, const void* buffer) = 0;

  // --- Events ---------------------------------------------------------------------
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  // Stored here; the implementation applies it.
  TFilterRecordEvent OnFilterRecord;

 protected:
  // Enters a temporary state (calculated fields, filter, set-key, new or old
  // value, internal calculation) for its life; data links hear nothing of it.
  class TTempState {
   public:
    TTempState(TDataSet& dataSet, TDataSetState state);
    ~TTempState();
    TTempState(const TTempState&) = delete;
    TTempState& operator=(const TTempState&) = delete;

   private:
    TDataSet& dataSet_;
    TDataSetState saved_;
  };

  // --- Hooks of the implementation ---------------------------------------------
  virtual TRecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
  // A new record's buffer: empty values.
  virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
  // Fills `buffer` with the cursor's record (gmCurrent) or moves the cursor and
  // fills it with the next or prior record. gmCurrent off a record gives grError
  // and, with `doCheck`, raises.
  virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
  virtual int GetRecordSize() const = 0;
  // Cursor before the first / after the last record.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  // Opens the data: reads the field definitions, calls CreateFields when
  // DefaultFields(), then BindFields(true), and sets the bookmark size.
  virtual void InternalOpen() = 0;
  // Closes the data: BindFields(false), and DestroyFields when DefaultFields().
  // Also called after a failed InternalOpen.
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual bool IsCursorOpen() const = 0;
  // Reports an error that must not propagate (shown in an error box here).
  virtual void InternalHandleException(std::exception_ptr error);
  virtual void GetBookmarkData(TRecordBuffer buffer, uint8_t* data) const = 0;
  virtual void SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const = 0;
  virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
  virtual void InternalGotoBookmark(const uint8_t* bookmark) = 0;
  // Cursor on the record that `buffer` holds.
  virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
  virtual int GetRecordCount() const { return -1; }
  virtual int GetRecNo() const { return -1; }
  // Makes the record at that number of the visible order current.
  virtual void InternalSetRecNo(int /*value*/) {}
  virtual bool GetCanModify() const { return true; }
  virtual void ClearCalcFields(TRecordBuffer /*buffer*/) {}
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  // Stores the active buffer (edit or insert state); the cursor ends on the
  // stored record.
  virtual void InternalPost() = 0;
  virtual void InternalCancel() {}
  // Deletes the cursor's record; the cursor ends on the record after it.
  virtual void InternalDelete() = 0;
  // Stores `buffer` as a new record (after the last one with `append`).
  virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
  virtual void InternalRefresh() {}
  // Shows the record numbered `recNo` to the fields until EndRowView (see
  // TRowView); false when it cannot. None here.
  virtual bool BeginRowView(int /*recNo*/) { return false; }
  virtual void EndRowView() {}
  // The dataset's search behind FindFirst / FindNext / FindPrior / FindLast.
  virtual bool FindRecord(bool /*restart*/, bool /*goForward*/) { return false; }

  // Event points, virtual so that an implementation can wrap its checks
  // around the events (the event itself fires in the base version).
  virtual void DoBeforeOpen() { Fire(BeforeOpen); }
  virtual void DoAfterOpen() { Fire(AfterOpen); }
  virtual void DoBeforeClose() { Fire(BeforeClose); }
  virtual void DoAfterClose() { Fire(AfterClose); }
  virtual void DoBeforeInsert() { Fire(BeforeInsert); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoBeforeEdit() { Fire(BeforeEdit); }
  virtual void DoAfterEdit() { Fire(AfterEdit); }
  virtual void DoBeforePost() { Fire(BeforePost); }
  virtual void DoAfterPost() { Fire(AfterPost); }
  virtual void DoBeforeCancel() { Fire(BeforeCancel); }
  virtual void DoAfterCancel() { Fire(AfterCancel); }
  virtual void DoBeforeDelete() { Fire(BeforeDelete); }
  virtual void DoAfterDelete() { Fire(AfterDelete); }
  virtual void DoBeforeScroll() { Fire(BeforeScroll); }
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }
  virtual void DoOnCalcFields() { Fire(OnCalcFields); }

  // --- Services for the implementation -----------------------------------------
  TRecordBuffer ActiveBuffer() const { return buffers_[static_cast<size_t>(activeRecord_)]; }
  // The buffer whose calculated fields are being computed (dsCalcFields).
  TRecordBuffer CalcBuffer() const { return calcBuffer_; }
  void setCalcBuffer(TRecordBuffer buffer) { calcBuffer_ = buffer; }
  // A scratch buffer allocated with the window.
  TRecordBuffer TempBuffer() const { return tempBuffer_; }
  TRecordBuffer Buffer(int index) const { return buffers_[static_cast<size_t>(index)]; }
  int ActiveRecord() const { return activeRecord_; }
  int CurrentRecord() const { return currentRecord_; }
  int BufferCount() const { return bufferCount_; }
  int BufferedRecordCount() const { return recordCount_; }
  int BookmarkSize() const { return bookmarkSize_; }
  void setBookmarkSize(int size) { bookmarkSize_ = size; }

  void setState(TDataSetState state);
  // Closes without the close events (a destructor must not let an abort out):
  // for the destructor of a derived dataset.
  void CloseForDestroy();
  void setModified(bool value) { modified_ = value; }
  void setFound(bool value) { found_ = value; }
  // Tells the data sources and their links (unless controls are disabled).
  void DataEvent(TDataEvent event, intptr_t info);
  // Runs `work` with the controls disabled, then tells the links once that the
  // records were replaced or reordered, however `work` ends.
  template <class Work>
  void ChangeRecordSet(Work&& work) {
    const TDisabledControls disabled(*this);
    DataEvent(deRecordSetChange, 0);
    work();
  }
  // Reads the field definitions again through InternalInitFieldDefs.
  void UpdateFieldDefs();
  // Makes a default field per definition (types the framework cannot hold are
  // skipped).
  void CreateFields();
  // Binds the fields to the definitions: numbers, calculated-field offsets, and
  // the errors "Field '%s' not found" and "Type mismatch for field ...".
  void BindFields(bool binding);
  // Computes the calculated and lookup fields of `buffer` (OnCalcFields).
  void GetCalcFields(TRecordBuffer buffer);
  void InitRecord(TRecordBuffer buffer);

 private:
  friend class TDataSource;
  friend class TDataLink;
  friend class TField;

  static void Fire(const TDataSetNotifyEvent& event, TDataSet& dataSet) {
    if (event) event(dataSet);
  }
  void Fire(const TDataSetNotifyEvent& event) { Fire(event, *this); }

  // Open and close.
  void OpenCursor();
  void CloseCursor();
  // Temporary states.
  TDataSetState SetTempState(TDataSetState state);
  void RestoreState(TDataSetState state);
  // Data sources.
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  // The window of buffers.
  void UpdateBufferCount();
  void setBufferCount(int count);
  void FreeBuffers();
  void MoveBuffer(int from, int to);
  void ClearBuffers();
  void ActivateBuffers();
  void setCurrentRecord(int index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();

  // Editing. An insertion begins with the checks and Before-events and ends
  // by entering insert state, with the new record at row `newRow`
  // (NewRecordRow), and firing OnNewRecord; an abort there brings back where
  // the dataset stood before it.
  struct TInsertOrigin {
    TBookmark bookmark;  // the record that was current; none in an empty dataset
    int activeRecord = 0;
    bool bof = false;
    bool eof = false;
  };
  TInsertOrigin BeginInsertAppend();
  void EndInsertAppend(const TInsertOrigin& origin, int newRow);
  void AddRecord(const std::vector<Variant>& values, bool append);
  void CheckCanModify() const;
  // "Field '%s' must have a value" for the first required data field without
  // one (read-only fields aside), before a record is stored.
  void CheckRequiredFields() const;
  void FieldChanged(TField& field);
  void CalculateLookup(TField& field);

  TDataSetState state_ = dsInactive;
  bool modified_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool found_ = false;
  bool defaultFields_ = false;
  bool autoCalcFields_ = true;
  int disableCount_ = 0;
  TDataSetState disableState_ = dsInactive;
  TDataEvent enableEvent_ = deDataSetChange;

  std::vector<TRecordBuffer> buffers_;  // bufferCount_ + 1 while open
  int bufferCount_ = 0;
  int recordCount_ = 0;
  int activeRecord_ = 0;
  int currentRecord_ = -1;
  int newRecordRow_ = 0;
  TRecordBuffer tempBuffer_ = nullptr;
  TRecordBuffer calcBuffer_ = nullptr;
  int bookmarkSize_ = 0;

  TFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TField*> fieldList_;
  int calcFieldsSize_ = 0;

  std::vector<TDataSource*> dataSources_;
};

}  // namespace ruduv
