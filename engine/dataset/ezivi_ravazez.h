// VEziviRavazez: the engine's dataset. It shows the records of a record store
// (TRuduvCursor) through its visible list, an ordered list of pointers to the
// store's entries, and answers the data-access framework's calls over it.
//
// Record buffer (AllocRecordBuffer):
//   [record part: RecordSize() bytes, the store's record data layout; owns its
//    texts and byte blocks]
//   [calculated-field area: CalcFieldsSize() bytes; per calculated or lookup
//    field a has-value byte and its DataSize bytes, at the field's Offset()]
//   [padding to the trailer's alignment]
//   [TBufferTrailer]
// A bookmark is the entry pointer of the trailer; it stays usable until the
// store is cleared, because entries never move or go away while it is loaded.
//
// CurrentIndex runs from -1 (before the first visible record) to the visible
// list's length (after the last). The visible list is rebuilt from the store
// (RebuildVisibleList) in the order of IndexFieldNames and SortOptions; it
// moves no record data, only pointers.
//
// The dataset is made of parts it owns, each holding one concern's state:
//   TStoreSharing  the store, owned or shared with clones (store_sharing.h)
//   TVisibleList   the visible list, its ranks and rebuilds (visible_list.h)
//   TChangeLog     the changes since the save: statuses, saved copies,
//                  PendingChanges, take-back, deleted records, and the seam
//                  of a journal of unsaved changes (change_log.h)
//   TFilterPass    the filter expression and its pass (filter_pass.h)
//   TFilterSteps   the lists built for the find box's latest texts
//                  (filter_steps.h)
//   TFindColumn    the find box's field packed and folded, which the find
//                  box's test scans instead of calling its handler
//                  (find_column.h)
// The dataset itself keeps the framework's side: buffers, states, the cursor,
// key descriptors, ranges, events and notifications.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "dataset/change_log.h"
#include "dataset/change_observer.h"
#include "dataset/filter_options.h"
#include "dataset/filter_pass.h"
#include "dataset/filter_steps.h"
#include "dataset/find_column.h"
#include "dataset/range_index.h"
#include "dataset/key_descriptor.h"
#include "dataset/master_link.h"
#include "dataset/sort_options.h"
#include "dataset/store_sharing.h"
#include "dataset/visible_list.h"
#include "format/byte_stream.h"
#include "store/record_data.h"
#include "store/record_sort.h"
#include "store/record_store.h"
#include "store/table_reader.h"

namespace ruduv {

class TRuduvDatabase;
class TRuduvBlobStream;

struct TBufferTrailer {
  TRecordEntry* entry = nullptr;  // the record shown; none for a new record
  uint8_t bookmarkFlag = bfCurrent;
  int32_t recordNumber = -1;  // 1-based position in the visible list when filled
};

class VEziviRavazez : public TDataSet {
 public:
  using TCallbackEvent = std::function<void(VEziviRavazez& sender, int percent)>;
  using TDestroyRecDataEvent = std::function<void(VEziviRavazez& sender, void*& recordData)>;
  using TNotifyEvent = std::function<void(VEziviRavazez& sender)>;

  explicit VEziviRavazez(std::string name = {});
  // Closes the dataset (without the close events) and leaves its database.
  ~VEziviRavazez() override;

  // Opens the dataset on the table stream at the stream's position; the stream
  // stays the caller's. A new store takes `password`. For tests and tools that
  // have no table component.
  void OpenFromStream(TMemoryStream& stream, std::string password = {});

  // --- Properties -------------------------------------------------------------
  TRuduvDatabase* Database() const { return database_; }
  // Closes the dataset when the database changes.
  virtual void setDatabase(TRuduvDatabase* database);
  bool ReadOnly() const { return readOnly_; }
  // Leaves edit mode first when open.
  void setReadOnly(bool value);
  // ";"-separated fields that identify a record.
  const std::string& UniqueFieldNames() const { return uniqueFieldNames_; }
  void setUniqueFieldNames(std::string value) { uniqueFieldNames_ = std::move(value); }
  // The engine's name and version, "Ruduv 4.6"; assignments change nothing.
  std::string Version() const;
  void setVersion(std::string_view /*value*/) {}
  // A damaged table opens with the records read before the damage, after a
  // warning box.
  bool PartialOpen() const { return partialOpen_; }
  void setPartialOpen(bool value) { partialOpen_ = value; }
  // The fields of the index order; open: the visible list is rebuilt in it
  // (keeping the current record) unless the text is the same, case included.
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void setIndexFieldNames(std::string value);
  // Open: the visible list is rebuilt, even when the value is the same.
  TRuduvSortOptions SortOptions() const { return sortOptions_; }
  void setSortOptions(TRuduvSortOptions value);
  // True when the visible list is known to be in index order.
  bool ViewSorted() const { return list_.Sorted(); }

  // Progress of reading and writing the store, 0..100, only when it changes.
  // Taken when the store is created.
  TCallbackEvent OnCallback;
  // The store drops a record's values; the handler may release RecordData.
  TDestroyRecDataEvent OnDestroyRecordData;

  // --- Filtering (ezivi_ravazez_filter.cpp) ----------------------------------
  // While Filtered is on, the visible list holds only the entries that satisfy
  // Filter and then OnFilterRecord (the TDataSet event, called with Accept
  // preset to true while the fields read the entry under test). Every rebuild
  // of the visible list applies them anew, and nothing else does: a posted
  // record stays visible until the next rebuild.
  //
  // The expression text. Assigning parses it at once: a syntax error is raised
  // before anything changes, so the previous text and its conditions stay in
  // force. Open: the dataset leaves edit mode and the visible list is rebuilt,
  // keeping the current record while it still passes.
  const std::string& Filter() const { return filter_.Text(); }
  void setFilter(std::string value);
  // Open: the dataset leaves edit mode, the flag is stored, the visible list
  // is rebuilt and the first record becomes current, even when the value is
  // the same (so that a handler's new criteria apply). A binding error ("Field
  // %s is not found", the mask error) leaves the list as it was and the flag
  // stored, so it comes back at every rebuild until the filter is mended.
  bool Filtered() const override { return filtered_; }
  void setFiltered(bool value) override;
  // foCaseInsensitive: the Filter's text comparisons ignore case. Taken at the
  // next rebuild.
  TFilterOptions FilterOptions() const { return filter_.Options(); }
  void setFilterOptions(TFilterOptions value) {
    filter_.setOptions(value);
    steps_.Forget();
  }
  // With a test, the next rebuild runs it over the find column instead of
  // calling OnFilterRecord, when Filtered is on and the field is a stored
  // text; the filter expression and the range still apply.
  void HintFilterStep(std::string_view key, std::string_view narrows,
                      const TFindTest* test) override;

  // --- The store and the view ----------------------------------------------------
  TRuduvCursor* Store() const { return sharing_.Store(); }
  const std::vector<TRecordEntry*>& VisibleList() const { return list_.Entries(); }
  int CurrentIndex() const { return currentIndex_; }
  // Rebuilds the visible list from the store: entries that are not deleted,
  // lie in the range and pass the filter, in index order. With `keepCurrent`
  // an open dataset stays on its current record while it is still visible;
  // otherwise the first record becomes current. The controls are disabled
  // meanwhile and enabled again however the rebuild ends.
  void RebuildVisibleList(bool keepCurrent);

  // --- Answers to the framework ------------------------------------------------------
  bool GetFieldData(const TField& field, void* buffer) override;
  // The stored text of a String or SmallStr field.
  bool ReadStoredText(const TField& field, std::string_view& text) override;
  // The descriptor of a String field stored as a text; null for any other
  // field.
  const TRuduvField* StoredTextDescriptor(const TField& field) const;
  void SetFieldData(TField& field, const void* buffer) override;
  // The status of the current record: 1 modified, 2 inserted, 3 deleted, else 0.
  TUpdateStatus UpdateStatus() const override;
  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;

  // The database is being destroyed: close (an error is shown, not raised) and
  // drop the reference to it.
  void DatabaseDestroyed();

  // --- Locate, look-up and find (ezivi_ravazez_locate.cpp) ----------------------
  // Makes the first record of the visible list whose KeyFields hold KeyValues
  // (one value, or an array of one per key field) current. No options: the
  // values are converted to the fields' stored forms and compared whole and
  // case-sensitively, by binary search where the order allows it; with
  // options, each record's values are compared as variants. False, and the
  // record stays, when nothing matches.
  bool Locate(std::string_view keyFields, const Variant& keyValues,
              TLocateOptions options) override;
  // The values of ResultFields (one value, or an array for several) in the
  // record that Locate without options would find, or Null; the current record
  // and the controls do not move.
  Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                 std::string_view resultFields) override;
  // Stored with the dataset; nothing raises it.
  TFilterRecordEvent OnFindRecord;

  // --- Ranges and the master link (ezivi_ravazez_range.cpp) ----------------------
  // ";"-separated fields that the range bounds apply to. Open: both bounds are
  // emptied, then a linked detail applies its master's values again.
  const std::string& RangeFieldNames() const { return rangeFieldNames_; }
  void setRangeFieldNames(std::string value);
  // The master's data source: "Circular data link" when its chain of masters
  // leads back here; "Use only VEziviRavazez descendants for master-detail
  // relationship" when its dataset is of another kind (the link stays attached).
  TDataSource* MasterSource() const { return masterLink_->DataSource(); }
  void setMasterSource(TDataSource* source);
  TDataSource* MasterDataSource() const override { return MasterSource(); }
  // The master's fields whose current values bound the range over
  // RangeFieldNames.
  const std::string& MasterFields() const { return masterLink_->FieldNames(); }
  void setMasterFields(std::string value) { masterLink_->setFieldNames(std::move(value)); }
  // Fills the bounds from two KeyTexts (a bound with fewer values than range
  // fields compares only the leading ones) and applies the range. Nothing
  // happens on a closed dataset.
  void SetRangeBounds(std::string_view startKeyText, std::string_view endKeyText);
  // Shows only the records whose range fields lie between the bounds, both
  // inclusive, and goes to the first. "Cannot do this operation on closed
  // dataset" without a store.
  void ApplyRangeBounds();
  // Shows every record again, staying on the current one.
  void DropRangeBounds();
  bool RangeActive() const { return rangeActive_; }

  // --- Changes (ezivi_ravazez_editing.cpp) -----------------------------------------
  // Change operations begun since the last MarkSaved or DiscardChanges, less
  // the cancelled ones: every edit or insertion begun and every deletion counts,
  // whether or not it changed a value.
  int32_t PendingChanges() const { return changes_.PendingChanges(); }
  bool HasUnsavedChanges() const { return changes_.PendingChanges() > 0; }
  // Posts a pending edit or insertion, then writes the table file (the table
  // component's step; none here). Statuses and PendingChanges stay as they are.
  void SaveToDisk();
  // Active with unsaved changes only: cancels a pending edit, reverts the store
  // to the last save, rebuilds the view; PendingChanges becomes 0.
  void DiscardChanges();
  // Active with unsaved changes only: the store's changes become its saved
  // state (after a successful save); PendingChanges becomes 0.
  void MarkSaved();
  // Appends a copy of the current record, except the fields whose names occur
  // in UniqueFieldNames, and leaves the dataset in insert state.
  void DuplicateRecord();
  // The unsaved-changes state may have changed: the first change begun, the
  // last one cancelled, all of them discarded or saved.
  TNotifyEvent OnNeedToSaveChange;

  // --- Taking back one record (ezivi_ravazez_revert.cpp) -----------------------------
  // What this dataset changed since the last save (load, MarkSaved or
  // DiscardChanges) can be taken back record by record, as if it had never
  // been done: PendingChanges drops by the changes begun on that record, and
  // when it reaches 0 OnNeedToSaveChange and the database hear it as after a
  // save. A record that comes back takes its place in the current order when
  // it lies in the range and passes the filter, and becomes current.
  //
  // True when RevertRecord has something to take back: an edit or insertion
  // in progress, or a current record that this dataset changed.
  bool CanRevertRecord() const;
  // Cancels an edit or insertion in progress, then takes back the current
  // record's changes: an edited record gets its saved values back (and its
  // place in the order), an inserted one goes away. False when there was
  // nothing to take back.
  bool RevertRecord();
  // The saved records deleted through this dataset since the last save, in
  // store order: they keep their values until the save.
  std::vector<TRecordEntry*> DeletedRecords() const;
  // The same records as values: each one's bookmark and the values of
  // `fieldNames` (";"-separated; "Field '%s' not found" for a name that is no
  // field) as the fields read them.
  struct TDeletedRecord {
    TBookmark bookmark;
    std::vector<Variant> values;
  };
  std::vector<TDeletedRecord> DeletedRecordValues(std::string_view fieldNames);
  // Brings back one of DeletedRecords with its saved values (an edit made
  // before the deletion is taken back too), after leaving edit mode. False,
  // and nothing changes, for an entry (or bookmark) that is not among them.
  bool RestoreDeletedRecord(TRecordEntry* entry);
  bool RestoreDeletedRecord(const TBookmark& bookmark);

  // --- The journal's seam (ezivi_ravazez_apply.cpp) ----------------------------------
  // The observer that hears every change of this dataset's records as it is
  // made (change_observer.h); none by default. Not owned.
  TChangeObserver* ChangeObserver() const { return changes_.Observer(); }
  void setChangeObserver(TChangeObserver* observer) { changes_.setObserver(observer); }
  // Makes a change as a user's edit makes it, through the same operations and
  // events: ckEdit goes to the record, edits it, takes `values` into every
  // stored field and posts; ckInsert appends, takes the values and posts (the
  // AutoInc field gets the next value); ckDelete goes to the record and
  // deletes it (BeforeDelete is asked); ckRestore restores a deleted record;
  // ckTakeBack goes to the record and reverts it; ckDiscard discards every
  // change; ckSave marks them saved. `change.entry` is an entry of this
  // dataset's store (none is read for ckInsert, ckDiscard and ckSave),
  // `change.values` a record data block in its layout. A
  // record that the visible list does not show cannot be gone to: "Record is
  // not found". `atRecord`, when given, runs once the record of an edit, a
  // deletion or a take-back is the current one, before it changes.
  void ApplyChange(const TLoggedChange& change, const std::function<void()>& atRecord = {});
  // The edit or insertion in progress as the change its post would make,
  // the controls' pending values written into the record first (as a post
  // writes them; a value a field refuses raises its error): ckEdit with the
  // record edited, or ckInsert without one, and the values of the record
  // being edited, valid until the dataset next changes. None in other states.
  std::optional<TLoggedChange> EditInProgress();

  // --- Clones: datasets that share this one's store (ezivi_ravazez_clones.cpp) ---
  // The clones open on this dataset's store; while there are any, it neither
  // closes nor loads its store again.
  const std::vector<VEziviRavazez*>& OpenClones() const { return sharing_.OpenClones(); }
  // `user` names this dataset as its clone source, or no longer does. When
  // this dataset is destroyed every user closes and drops it first.
  void CloneUserAdded(VEziviRavazez* user) { sharing_.UserAdded(user); }
  void CloneUserRemoved(VEziviRavazez* user) { sharing_.UserRemoved(user); }

  std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;

 protected:
  // Fills the store by the load mode. Here: from the stream of OpenFromStream.
  virtual void LoadStore();
  // The load step of every load mode: empties the store (or creates one with
  // `password`) and reads the table stream at the stream's position into it.
  // "Error opening table: " + the reader's reason when it fails; the store is
  // then freed.
  void LoadStoreFromStream(TMemoryStream& stream, const std::string& password);
  // The same for the table file at `path`, read into memory that the loaded
  // values then take over; the file system's error when it cannot be read.
  // Returns the identity of the file read.
  TFileIdentity LoadStoreFromFile(const std::string& path, const std::string& password);

  // Hooks of the rebuild: preparation before it, the tests of each entry
  // (which the filter state reads as its record), and the sort of the list
  // it collected in index order.
  virtual void PrepareFilter();
  virtual bool InRange(const TRecordEntry& entry) const;
  // The store positions, ascending, of every entry that may be in range,
  // from the range index; false when the index does not serve (no range, a
  // small store) and every entry must be tested.
  bool RangeCandidates(std::vector<uint32_t>& positions);
  virtual bool FilterAccepts(TRecordEntry& entry);
  virtual void SortVisibleList();

  // The filter test whatever Filtered says (find record tests it with the
  // filter off). PrepareFilterConditions binds the Filter's conditions to the
  // store ("Field %s is not found", the mask error); EntryPassesFilter tests
  // one entry by the expression and then OnFilterRecord ("Types of compared
  // fields are not equal", the handler's errors), entering the filter state
  // for the handler when the caller has not; ReleaseFilterConditions drops the
  // binding, which must not outlive the store's field descriptors: call it
  // when the pass ends, however it ends.
  void PrepareFilterConditions();
  bool EntryPassesFilter(TRecordEntry& entry);
  // The rebuild's pass when the find box described its test: the entries
  // whose text holds the test's text, by the find column, among those of
  // the list the rebuild narrows (fsNarrow) or among all; then the range and
  // the expression. False, with nothing done, when the test cannot run so.
  bool CollectFound(const TFindTest& test, TFilterSteps::TStart start);
  void ReleaseFilterConditions() noexcept { filter_.Release(); }

  // --- Changes --------------------------------------------------------------------
  // The key check of posting over UniqueFieldNames (published by TRuduvTable).
  bool CheckKeyViolation() const { return checkKeyViolation_; }
  void setCheckKeyViolation(bool value) { checkKeyViolation_ = value; }
  // Setting an open table's password is a change to save, told to no one.
  void CountPasswordChange() { changes_.CountTableChange(); }
  // Writes the table file when it has one (SaveToDisk's second step).
  virtual void WriteTableFile() {}
  // The fields a new record takes from the master link, with their values: a
  // linked detail's RangeFieldNames fields get the master's values at the same
  // positions (ezivi_ravazez_range.cpp). None without a linked master.
  std::vector<std::pair<TField*, Variant>> MasterLinkValues();
  void DoBeforeEdit() override;
  void DoBeforeInsert() override;
  void DoBeforeDelete() override;
  // The new-record defaults, then OnNewRecord.
  void DoOnNewRecord() override;
  void InternalCancel() override;

  // --- Clones ---------------------------------------------------------------------
  // Opens on `source`'s store instead of a store of its own, as its open clone.
  void ShareStore(VEziviRavazez& source) { sharing_.ShareWith(source); }
  // Frees the store this dataset owns (a clone owns none).
  void FreeStore() { sharing_.FreeStore(); }
  // The clone source is being destroyed: close and drop it. Nothing here.
  virtual void CloneSourceDestroyed() {}
  // Closes this dataset's open clones, then the dataset; errors are shown, not
  // raised, and it ends closed.
  void CloseWithClones() { sharing_.CloseWithClones(); }
  // Refuses to close while clones are open.
  void DoBeforeClose() override;

  // The key descriptor of a kind (open datasets only).
  TKeyDescriptor& Key(TKeyKind kind) { return *keys_[kind]; }
  // Builds a key descriptor over the named fields: "Field '%s' not found",
  // "There are calc or BLOB fields in list of key fields". A failed build
  // leaves it without fields.
  void BuildKeyDescriptor(TKeyDescriptor& key, std::string_view names);
  // The key descriptor whose buffer the set-key state reads and writes.
  void setSetKeyDescriptor(TKeyKind kind) { setKeyKind_ = kind; }

  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  int GetRecordSize() const override { return recordSize_; }
  void InternalFirst() override { currentIndex_ = -1; }
  void InternalLast() override { currentIndex_ = static_cast<int>(list_.Size()); }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return Store() != nullptr; }
  void GetBookmarkData(TRecordBuffer buffer, uint8_t* data) const override;
  void SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalGotoBookmark(const uint8_t* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  int GetRecordCount() const override { return static_cast<int>(list_.Size()); }
  int GetRecNo() const override;
  void InternalSetRecNo(int value) override;
  bool BeginRowView(int recNo) override;
  void EndRowView() override { viewEntry_ = nullptr; }
  bool GetCanModify() const override;
  void ClearCalcFields(TRecordBuffer buffer) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalAddRecord(TRecordBuffer buffer, bool append) override;
  void InternalRefresh() override;

  // --- Locate, look-up and find ----------------------------------------------------
  // Filtered on: the ordinary navigation over the filtered list. Filtered off:
  // steps through the visible list testing each record by the Filter
  // expression and OnFilterRecord.
  bool FindRecord(bool restart, bool goForward) override;
  // The first position from `start` on whose record equals the search key
  // (kind 1) on its compared fields, or -1: a binary search when
  // `binaryAllowed`, a linear pass otherwise.
  int SearchKey(int start, bool binaryAllowed) const;
  // Whether a key search over `keyFields` may be binary: the key list,
  // upper-cased, begins the upper-cased index list and ends where it ends or
  // at one of its ";"; the order is case-sensitive; the visible list is in
  // index order. The test is on the texts as written.
  static bool BinarySearchAllowed(std::string_view keyFields, std::string_view indexFieldNames,
                                  TRuduvSortOptions options, bool viewSorted);
  // Refresh: the KeyText of the current record over UniqueFieldNames (empty
  // without names or records) before the reload, and the relocation on the
  // record with those values after it (CurrentIndex -1 when none has them).
  std::string CurrentKeyText() const;
  void RelocateByKeyText(std::string_view keyText);

  // --- Ranges ----------------------------------------------------------------------
  // At open (`opening`) and at refresh, once the key descriptors exist: builds
  // the range descriptors and applies the master's values when linked; a
  // refresh keeps a range applied with SetRangeBounds.
  void PrepareRange(bool opening);

 private:
  friend class TRuduvBlobStream;
  friend class TStoreSharing;

  // The record data and calculated-field area that the current state reads.
  struct TStateRecord {
    uint8_t* data = nullptr;
    uint8_t* calcArea = nullptr;  // none for key buffers, entries and saved copies
  };
  TStateRecord StateBuffer() const;
  TBufferTrailer& Trailer(TRecordBuffer buffer) const;
  int BufferSize() const;
  void CreateKeyDescriptors();
  // The load step over a reader of the table stream.
  using TStoreLoader = std::function<bool(TRuduvCursor& store, TSapphire& cipher,
                                          const TPasswordResolver& resolve, std::string& message)>;
  void LoadStoreWith(const std::string& password, const TStoreLoader& load);
  // The index order's fields, with the case and direction of SortOptions.
  TSortContext IndexSortContext();
  // The end of a rebuild: the first record, or `current` while it is still
  // visible, becomes current, and an open dataset's controls are told.
  void ShowRebuiltList(const TRecordEntry* current);
  void ReleaseKeyDescriptors();
  // Releases the values the window's buffers hold, before the store's layout
  // goes away.
  void ReleaseBufferValues();
  void NotifyDatabase(bool opened);

  // Editing (ezivi_ravazez_editing.cpp).
  void ApplyDefault(TField& field);
  bool KeyViolated(const uint8_t* buffer, const TRecordEntry* ignore);
  void PostNewRecord(TRecordBuffer buffer);
  // A change was begun, or changes were cancelled or taken back since
  // PendingChanges was `pendingBefore`: OnNeedToSaveChange and the database
  // hear of it when the table went from saved to changed, or back.
  void ChangeBegun();
  void ChangesTakenBack(int32_t pendingBefore);
  // Every change was discarded or saved: the other sharers of the store and
  // the visible list follow, and the listeners hear of it.
  void SettleChanges();
  void ChangesSettled();
  // Taking back (ezivi_ravazez_revert.cpp): the record the cursor is on, or
  // null; whether `entry` lies in the range and passes the filter.
  TRecordEntry* CurrentEntry() const;
  bool BelongsInView(TRecordEntry& entry);
  // Takes back every change of `entry`: an inserted one is purged, another
  // gets its saved values and its place in the view back.
  void TakeBack(TRecordEntry* entry);
  // Takes `entry` out of the visible list and puts it back where it belongs,
  // if it belongs; it becomes current, or the record after its old place.
  void ReplaceInView(TRecordEntry* entry);
  // Removes `entry` from the visible list; its successor becomes current.
  void RemoveFromView(const TRecordEntry* entry);
  // Tells the controls that the visible list changed around the cursor.
  void ShowViewChange();
  // The journal's seam: makes `entry` current, or raises "Record is not
  // found"; takes `values` into the active buffer's stored fields.
  void GoToEntry(const TRecordEntry* entry);
  void TakeValues(const uint8_t* values);
  // BLOB streams: the value the current state shows, and the value a closed
  // stream puts into the active buffer.
  TBlobValue StateBlobValue(const TField& field) const;
  void StoreBlobValue(TField& field, const uint8_t* data, size_t size);
  // Clones: another dataset sharing the store purged entries; they leave the
  // visible list.
  void ForgetPurgedEntries();

  // The parts.
  TStoreSharing sharing_{*this};
  TVisibleList list_;
  TChangeLog changes_;
  TFilterPass filter_;
  TFilterSteps steps_;
  TFindColumn findColumn_;
  // The test the find box described for the next rebuild, and the store
  // positions its pass found (kept for their memory).
  std::optional<TFindTest> findTest_;
  std::vector<uint32_t> found_;
  TRangeIndex rangeIndex_;
  // The range index's answer, kept for its memory.
  std::vector<uint32_t> candidates_;

  int recordSize_ = 0;
  int trailerOffset_ = 0;
  int currentIndex_ = -1;
  bool opened_ = false;
  TMemoryStream* loadStream_ = nullptr;
  std::string loadPassword_;
  // The field types and slot sizes the open dataset laid its buffers out for.
  std::vector<std::pair<TFieldType, uint16_t>> layout_;

  TRuduvDatabase* database_ = nullptr;
  bool readOnly_ = false;
  bool partialOpen_ = false;
  std::string uniqueFieldNames_;
  std::string indexFieldNames_;
  TRuduvSortOptions sortOptions_;

  std::array<std::unique_ptr<TKeyDescriptor>, 4> keys_;
  TKeyKind setKeyKind_ = kkIndex;
  // The entry that a row view shows, and its record number.
  TRecordEntry* viewEntry_ = nullptr;
  int viewRecNo_ = 0;

  // Locate, look-up and find.
  bool LocateRecord(std::string_view keyFields, const Variant& keyValues, TLocateOptions options);
  int ScanKeyValues(const Variant& keyValues, TLocateOptions options);
  bool KeySearchMayBeBinary(std::string_view keyFields) const;
  // Ranges and the master link.
  void FillRangeBounds(std::string_view startKeyText, std::string_view endKeyText);
  void ResetRangeBounds();
  void FollowMaster();
  void ApplyMasterValues();
  bool LinkedToMaster() const;

  std::string rangeFieldNames_;
  bool rangeActive_ = false;
  // The bounds as last given, to fill them again after a reload.
  std::string rangeStartText_;
  std::string rangeEndText_;
  // Created with the dataset, its handlers bound to it.
  std::unique_ptr<TRuduvMasterLink> MakeMasterLink();
  std::unique_ptr<TRuduvMasterLink> masterLink_ = MakeMasterLink();

  bool checkKeyViolation_ = false;
  bool filtered_ = false;
};

}  // namespace ruduv
