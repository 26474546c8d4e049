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
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "dataset/filter_options.h"
#include "dataset/key_descriptor.h"
#include "dataset/master_link.h"
#include "dataset/sort_options.h"
#include "expr/binding.h"
#include "expr/condition.h"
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
  bool ViewSorted() const { return viewSorted_; }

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
  const std::string& Filter() const { return filter_; }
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
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void setFilterOptions(TFilterOptions value) { filterOptions_ = value; }

  // --- The store and the view ----------------------------------------------------
  TRuduvCursor* Store() const { return store_; }
  const std::vector<TRecordEntry*>& VisibleList() const { return visible_; }
  int CurrentIndex() const { return currentIndex_; }
  // Rebuilds the visible list from the store: entries that are not deleted,
  // lie in the range and pass the filter, in index order. With `keepCurrent`
  // an open dataset stays on its current record while it is still visible;
  // otherwise the first record becomes current.
  void RebuildVisibleList(bool keepCurrent);

  // --- Answers to the framework ------------------------------------------------------
  bool GetFieldData(const TField& field, void* buffer) override;
  // The stored text of a String or SmallStr field.
  bool ReadStoredText(const TField& field, std::string_view& text) override;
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
  int32_t PendingChanges() const { return pendingChanges_; }
  bool HasUnsavedChanges() const { return pendingChanges_ > 0; }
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
  // Brings back one of DeletedRecords with its saved values (an edit made
  // before the deletion is taken back too), after leaving edit mode. False,
  // and nothing changes, for an entry that is not among them.
  bool RestoreDeletedRecord(TRecordEntry* entry);

  // --- Clones: datasets that share this one's store (ezivi_ravazez_clones.cpp) ---
  // The clones open on this dataset's store; while there are any, it neither
  // closes nor loads its store again.
  const std::vector<VEziviRavazez*>& OpenClones() const { return openClones_; }
  // `user` names this dataset as its clone source, or no longer does. When
  // this dataset is destroyed every user closes and drops it first.
  void CloneUserAdded(VEziviRavazez* user);
  void CloneUserRemoved(VEziviRavazez* user);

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

  // Hooks of the filtering and range steps: preparation before a rebuild, and
  // the tests of each entry (which the filter state reads as its record).
  virtual void PrepareFilter();
  virtual bool InRange(const TRecordEntry& entry) const;
  virtual bool FilterAccepts(TRecordEntry& entry);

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
  void ReleaseFilterConditions() noexcept;

  // --- Changes --------------------------------------------------------------------
  // The key check of posting over UniqueFieldNames (published by TRuduvTable).
  bool CheckKeyViolation() const { return checkKeyViolation_; }
  void setCheckKeyViolation(bool value) { checkKeyViolation_ = value; }
  // Setting an open table's password is a change to save, told to no one.
  void CountPasswordChange() { ++pendingChanges_; }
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
  void ShareStore(VEziviRavazez& source);
  // Frees the store this dataset owns (a clone owns none).
  void FreeStore();
  // The clone source is being destroyed: close and drop it. Nothing here.
  virtual void CloneSourceDestroyed() {}
  // Closes this dataset's open clones, then the dataset; errors are shown, not
  // raised, and it ends closed.
  void CloseWithClones();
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
  void InternalLast() override { currentIndex_ = static_cast<int>(visible_.size()); }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalInitFieldDefs() override;
  bool IsCursorOpen() const override { return store_ != nullptr; }
  void GetBookmarkData(TRecordBuffer buffer, uint8_t* data) const override;
  void SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  void InternalGotoBookmark(const uint8_t* bookmark) override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  int GetRecordCount() const override { return static_cast<int>(visible_.size()); }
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

  // The record data and calculated-field area that the current state reads.
  struct StateRecord {
    uint8_t* data = nullptr;
    uint8_t* calcArea = nullptr;  // none for key buffers, entries and saved copies
  };
  StateRecord StateBuffer() const;
  TBufferTrailer& Trailer(TRecordBuffer buffer) const;
  int BufferSize() const;
  void CreateKeyDescriptors();
  // The load step over a reader of the table stream.
  using TStoreLoader = std::function<bool(TRuduvCursor& store, TSapphire& cipher,
                                         const TPasswordResolver& resolve, std::string& message)>;
  void LoadStoreWith(const std::string& password, const TStoreLoader& load);
  // Sorts the visible list in index order (ezivi_ravazez_index.cpp): by the
  // entries' ranks while they hold, else by their keys, working the ranks out
  // when the list holds every live entry. `positions` are the store positions
  // of the visible entries.
  void SortVisibleList(const std::vector<uint32_t>& positions, bool holdsEveryLiveEntry);
  // The index order's fields, with the case and direction of SortOptions.
  TSortContext IndexSortContext();
  void ForgetRanks();
  void ReleaseKeyDescriptors();
  // Releases the values the window's buffers hold, before the store's layout
  // goes away.
  void ReleaseBufferValues();
  void NotifyDatabase(bool opened);

  // Editing (ezivi_ravazez_editing.cpp).
  void ApplyDefault(TField& field);
  bool KeyViolated(const uint8_t* buffer, const TRecordEntry* ignore);
  void PostNewRecord(TRecordBuffer buffer);
  // `record`: the record the change is made on, when it exists by now.
  void ChangeBegun(const TRecordEntry* record = nullptr);
  // `count` changes were cancelled or taken back.
  void ChangesTakenBack(int32_t count);
  void ChangesSettled();
  // Taking back (ezivi_ravazez_revert.cpp): the record the cursor is on, or
  // null; whether `entry` lies in the range and passes the filter; and the
  // position in the visible list where it belongs by the current order.
  TRecordEntry* CurrentEntry() const;
  bool BelongsInView(TRecordEntry& entry);
  size_t PositionInOrder(const TRecordEntry& entry);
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
  // BLOB streams: the value the current state shows, and the value a closed
  // stream puts into the active buffer.
  TBlobValue StateBlobValue(const TField& field) const;
  void StoreBlobValue(TField& field, const uint8_t* data, size_t size);
  // Clones: datasets sharing a store drop the entries that another one's
  // changes purged from their visible lists.
  void SharersForgetPurged();
  void ForgetPurgedInTree(const VEziviRavazez* except);
  void ForgetPurgedEntries();
  void ReleaseCloneUsers();

  // The store: owned when this dataset loaded it, shared by a clone.
  TRuduvCursor* store_ = nullptr;
  std::unique_ptr<TRuduvCursor> ownedStore_;
  int recordSize_ = 0;
  int trailerOffset_ = 0;
  std::vector<TRecordEntry*> visible_;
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
  bool viewSorted_ = false;
  // The ranks of the store's entries in the index order, by store position
  // (kNoRank for an entry that was not live), and the store's change stamp and
  // the order they were worked out for: a filtered list is sorted by them.
  std::vector<uint32_t> ranks_;
  uint64_t ranksStamp_ = 0;
  std::vector<TRuduvField*> rankedFields_;
  TRuduvSortOptions rankedOptions_;
  // The live entries in the index order, as the sort that worked out the ranks
  // left them: sorting the same entries again gives the same list, ties
  // included, so a rebuild that keeps every one of them (the find box
  // cleared) takes it as it stands.
  std::vector<TRecordEntry*> rankedOrder_;
  // The store positions of the entries a rebuild keeps, and the list before
  // the last rebuild: their memory is kept for the next rebuild, which would
  // otherwise touch megabytes of fresh memory on a large table.
  std::vector<uint32_t> rebuildPositions_;
  std::vector<TRecordEntry*> spareVisible_;

  std::array<std::unique_ptr<TKeyDescriptor>, 4> keys_;
  TKeyKind setKeyKind_ = kkIndex;
  // The entry that the filter state reads.
  TRecordEntry* filterEntry_ = nullptr;
  // The entry that a row view shows, and its record number.
  TRecordEntry* viewEntry_ = nullptr;
  int viewRecNo_ = 0;
  // The position of `entry` in the visible list, or -1: looked for at `hint`
  // first, then ever further on both sides of it, so that a record near the
  // hint is found at once wherever it stands in the list.
  int VisibleIndexOf(const TRecordEntry* entry, int hint) const;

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

  // Changes.
  int32_t pendingChanges_ = 0;
  // The changes of PendingChanges by the record they were made on (an
  // insertion counts once its record is posted), for taking them back.
  std::unordered_map<const TRecordEntry*, int32_t> recordChanges_;
  bool checkKeyViolation_ = false;
  // Clones.
  VEziviRavazez* storeSource_ = nullptr;
  std::vector<VEziviRavazez*> openClones_;
  std::vector<VEziviRavazez*> cloneUsers_;

  // Filtering. The condition list always belongs to `filter_`; the bound form
  // exists only during a pass over the entries.
  std::string filter_;
  TRuduvConditions filterConditions_;
  bool filtered_ = false;
  TFilterOptions filterOptions_;
  std::optional<TBoundConditions> boundFilter_;
  // The fields held outside the record (texts, byte blocks) that the filter
  // state has read during this pass: a handler reads the same fields of every
  // entry, so the pass asks for their memory ahead.
  std::vector<const TRuduvField*> filterReads_;
  void NoteFilterRead(const TRuduvField& field);
  // Asks for the memory that testing `entry` will read.
  void PrefetchFilterValues(const TRecordEntry& entry) const;
};

}  // namespace ruduv
