// VEziviRavazez: record buffers, fetching records of the visible list,
// bookmarks and record numbers.
#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "dataset/ezivi_ravazez.h"

namespace ruduv {
namespace {

TRecordEntry* LoadEntry(const uint8_t* bookmark) {
  TRecordEntry* entry;
  std::memcpy(&entry, bookmark, sizeof entry);
  return entry;
}

}  // namespace

int VEziviRavazez::BufferSize() const {
  return trailerOffset_ + static_cast<int>(sizeof(TBufferTrailer));
}

TBufferTrailer& VEziviRavazez::Trailer(TRecordBuffer buffer) const {
  return *reinterpret_cast<TBufferTrailer*>(buffer + trailerOffset_);
}

TRecordBuffer VEziviRavazez::AllocRecordBuffer() {
  return new uint8_t[static_cast<size_t>(BufferSize())]();
}

void VEziviRavazez::FreeRecordBuffer(TRecordBuffer& buffer) {
  if (Store() != nullptr) Store()->FreeRecordData(buffer);
  delete[] buffer;
  buffer = nullptr;
}

void VEziviRavazez::InternalInitRecord(TRecordBuffer buffer) {
  if (Store() != nullptr) Store()->FreeRecordData(buffer);
  std::memset(buffer, 0, static_cast<size_t>(BufferSize()));
  TBufferTrailer& trailer = Trailer(buffer);
  trailer.bookmarkFlag = bfInserted;
  trailer.recordNumber = -1;
}

TGetResult VEziviRavazez::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
  const int count = static_cast<int>(list_.Size());
  if (count == 0) return grEOF;
  switch (mode) {
    case gmCurrent:
      if (currentIndex_ < 0 || currentIndex_ >= count) {
        if (doCheck) RaiseError(Name(), msg::kNoRecords);
        return grError;
      }
      break;
    case gmNext:
      if (currentIndex_ >= count - 1) return grEOF;
      ++currentIndex_;
      break;
    case gmPrior:
      if (currentIndex_ <= 0) return grBOF;
      --currentIndex_;
      break;
  }
  TRecordEntry* entry = list_.At(static_cast<size_t>(currentIndex_));
  Store()->CopyRecordData(entry->data, buffer);
  TBufferTrailer& trailer = Trailer(buffer);
  trailer.bookmarkFlag = bfCurrent;
  trailer.entry = entry;
  trailer.recordNumber = currentIndex_ + 1;
  GetCalcFields(buffer);
  return grOK;
}

void VEziviRavazez::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(buffer + recordSize_, 0, static_cast<size_t>(CalcFieldsSize()));
}

// --- Bookmarks ----------------------------------------------------------------------------

void VEziviRavazez::GetBookmarkData(TRecordBuffer buffer, uint8_t* data) const {
  std::memcpy(data, &Trailer(buffer).entry, sizeof(TRecordEntry*));
}

void VEziviRavazez::SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) {
  Trailer(buffer).entry = LoadEntry(data);
}

TBookmarkFlag VEziviRavazez::GetBookmarkFlag(TRecordBuffer buffer) const {
  return static_cast<TBookmarkFlag>(Trailer(buffer).bookmarkFlag);
}

void VEziviRavazez::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  Trailer(buffer).bookmarkFlag = flag;
}

void VEziviRavazez::InternalGotoBookmark(const uint8_t* bookmark) {
  const int index = list_.IndexOf(LoadEntry(bookmark), currentIndex_);
  if (index >= 0) currentIndex_ = index;
}

void VEziviRavazez::InternalSetToRecord(TRecordBuffer buffer) {
  // A buffer knows where its record stood when it was filled; a new record's
  // buffer names the record it stands before, which is near the cursor.
  const TBufferTrailer& trailer = Trailer(buffer);
  const int hint = trailer.recordNumber > 0 ? trailer.recordNumber - 1 : currentIndex_;
  const int index = list_.IndexOf(trailer.entry, hint);
  if (index >= 0) currentIndex_ = index;
}

bool VEziviRavazez::BookmarkValid(const TBookmark& bookmark) const {
  if (bookmark.size() != sizeof(TRecordEntry*)) return false;
  const std::vector<TRecordEntry*>& visible = list_.Entries();
  return std::find(visible.begin(), visible.end(), LoadEntry(bookmark.data())) != visible.end();
}

int VEziviRavazez::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  const auto value = [](const TBookmark& bookmark) {
    return bookmark.size() == sizeof(TRecordEntry*)
               ? reinterpret_cast<intptr_t>(LoadEntry(bookmark.data()))
               : intptr_t{0};
  };
  const intptr_t x = value(a);
  const intptr_t y = value(b);
  if (x == 0 || y == 0) return x == 0 ? (y == 0 ? 0 : -1) : 1;
  return x == y ? 0 : (x < y ? -1 : 1);
}

// --- Record numbers -------------------------------------------------------------------------

int VEziviRavazez::GetRecNo() const {
  CheckActive();
  if (viewEntry_ != nullptr) return viewRecNo_;
  if (State() == dsInternalCalc) return -1;
  if (State() == dsCalcFields) return Trailer(CalcBuffer()).recordNumber;
  // Without a record the active buffer holds whatever was last in it.
  if (IsEmpty()) return 0;
  return Trailer(ActiveBuffer()).recordNumber;
}

void VEziviRavazez::InternalSetRecNo(int value) {
  CheckBrowseMode();
  if (value == RecNo()) return;
  value = std::min(std::max(value, 1), static_cast<int>(list_.Size()));
  DoBeforeScroll();
  currentIndex_ = value - 1;
  Resync(rmCenter);
  DoAfterScroll();
}

// --- Row views ------------------------------------------------------------------------------

bool VEziviRavazez::BeginRowView(int recNo) {
  const auto size = static_cast<int>(list_.Size());
  if (recNo < 1 || recNo > size) return false;
  viewEntry_ = list_.At(static_cast<size_t>(recNo - 1));
  viewRecNo_ = recNo;
  // Views that walk the rows in order (a screen of the grid, a print, a
  // total) find the records a few rows on in the cache: in any order but the
  // store's, records lie far apart, and waiting for each one's memory costs
  // more than reading it. The entry first, then its values once it is there.
  constexpr int kRowsAhead = 16;
  if (recNo + 2 * kRowsAhead <= size)
    __builtin_prefetch(list_.At(static_cast<size_t>(recNo - 1 + 2 * kRowsAhead)));
  if (recNo + kRowsAhead <= size)
    __builtin_prefetch(list_.At(static_cast<size_t>(recNo - 1 + kRowsAhead))->data);
  return true;
}

}  // namespace ruduv
