// TDataSet: the window of record buffers and the navigation that refills it.
//
// Buffer moves are told to the links as the "info" of deDataSetChange and
// deDataSetScroll: how many rows the records of the window moved (-1 when a
// fetch past the last row dropped the first buffer, +1 when a fetch before the
// first row pushed every record down).
#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/messages.h"
#include "data/data_link.h"
#include "data/data_source.h"
#include "data/dataset.h"

namespace ruduv {

// --- The window --------------------------------------------------------------------

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen() || tempBuffer_ == nullptr) return;
  int count = 1;
  for (const TDataSource* source : dataSources_)
    for (const TDataLink* link : source->DataLinks()) count = std::max(count, link->BufferCount());
  setBufferCount(count);
}

void TDataSet::setBufferCount(int count) {
  count = std::max(count, 1);
  if (count == bufferCount_) return;
  const auto wanted = static_cast<size_t>(count) + 1;
  int moved = 0;  // rows the records kept in the window moved
  if (count > bufferCount_) {
    while (buffers_.size() < wanted) buffers_.push_back(AllocRecordBuffer());
    bufferCount_ = count;
    if (recordCount_ > 0) {
      GetNextRecords();
      moved = GetPriorRecords();
    }
  } else {
    if (recordCount_ > count) {
      // Records above the active one leave first, so that it stays in the window.
      moved = -std::max(0, activeRecord_ - (count - 1));
      if (moved < 0) {
        std::rotate(buffers_.begin(), buffers_.begin() - moved, buffers_.begin() + recordCount_);
        activeRecord_ += moved;
        currentRecord_ = currentRecord_ >= -moved ? currentRecord_ + moved : -1;
      }
      recordCount_ = count;
      if (currentRecord_ >= recordCount_) currentRecord_ = -1;
    }
    while (buffers_.size() > wanted) {
      FreeRecordBuffer(buffers_.back());
      buffers_.pop_back();
    }
    bufferCount_ = count;
  }
  if (state_ == dsInactive) return;
  // Every link keeps its rows on their records as far as the new window allows,
  // and shows them again.
  for (TDataSource* source : dataSources_)
    for (TDataLink* link : source->DataLinks())
      if (link->Active()) link->firstRecord_ = link->ClampFirst(link->firstRecord_ + moved);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::FreeBuffers() {
  for (TRecordBuffer& buffer : buffers_) FreeRecordBuffer(buffer);
  buffers_.clear();
  bufferCount_ = 0;
  if (tempBuffer_ != nullptr) FreeRecordBuffer(tempBuffer_);
  tempBuffer_ = nullptr;
  calcBuffer_ = nullptr;
}

void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  const auto begin = buffers_.begin();
  if (from < to)
    std::rotate(begin + from, begin + from + 1, begin + to + 1);
  else
    std::rotate(begin + to, begin + from, begin + from + 1);
}

void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

void TDataSet::setCurrentRecord(int index) {
  if (currentRecord_ == index) return;
  const TRecordBuffer buffer = buffers_[static_cast<size_t>(index)];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  currentRecord_ = index;
}

bool TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (recordCount_ > 0) {
    setCurrentRecord(recordCount_ - 1);
    // A new record in the last row stands before the record its bookmark
    // names, where the cursor now is: that record comes next.
    if (state_ == dsInsert && currentRecord_ == activeRecord_ &&
        GetBookmarkFlag(ActiveBuffer()) == bfInserted)
      mode = gmCurrent;
  }
  bool ok = false;
  try {
    ok = GetRecord(buffers_[static_cast<size_t>(recordCount_)], mode, true) == grOK;
  } catch (...) {
    CursorPosChanged();
    throw;
  }
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0)
    ActivateBuffers();
  else if (recordCount_ < bufferCount_)
    ++recordCount_;
  else
    MoveBuffer(0, recordCount_);
  currentRecord_ = recordCount_ - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  if (recordCount_ > 0) setCurrentRecord(0);
  bool ok = false;
  try {
    ok = GetRecord(buffers_[static_cast<size_t>(recordCount_)], gmPrior, true) == grOK;
  } catch (...) {
    CursorPosChanged();
    throw;
  }
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else {
    MoveBuffer(recordCount_, 0);
    // The active record moved down with the others (when the window was full
    // and it was the last one, it left and the last row is active instead).
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    } else if (activeRecord_ < recordCount_ - 1) {
      ++activeRecord_;
    }
  }
  currentRecord_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++count;
  return count;
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0) setCurrentRecord(activeRecord_);
}

void TDataSet::Resync(TResyncMode mode) {
  const TRecordBuffer spare = buffers_[static_cast<size_t>(recordCount_)];
  if (mode & rmExact) {
    CursorPosChanged();
    if (GetRecord(spare, gmCurrent, true) != grOK)
      RaiseError(Name(), msg::kRecordNotFoundFramework);
  } else if (GetRecord(spare, gmCurrent, false) != grOK &&
             GetRecord(spare, gmNext, false) != grOK && GetRecord(spare, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  int before = (mode & rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
  MoveBuffer(recordCount_, 0);
  ActivateBuffers();
  try {
    while (before > 0 && GetPriorRecord()) --before;
    GetNextRecords();
    GetPriorRecords();
  } catch (...) {
    DataEvent(deDataSetChange, 0);
    throw;
  }
  DataEvent(deDataSetChange, 0);
}

// --- Navigation -----------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    bof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  bof_ = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    eof_ = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  eof_ = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
  bof_ = false;
  eof_ = false;
  int shift = 0;  // rows the window's records moved
  UpdateCursorPos();
  try {
    if (distance > 0) {
      while (moved < distance) {
        if (activeRecord_ < recordCount_ - 1) {
          ++activeRecord_;
        } else {
          const bool full = recordCount_ == bufferCount_;
          if (!GetNextRecord()) {
            eof_ = true;
            break;
          }
          if (full) --shift;
          activeRecord_ = recordCount_ - 1;
        }
        ++moved;
      }
    } else {
      while (moved < -distance) {
        if (activeRecord_ > 0) {
          --activeRecord_;
        } else {
          if (!GetPriorRecord()) {
            bof_ = true;
            break;
          }
          ++shift;
          activeRecord_ = 0;
        }
        ++moved;
      }
    }
  } catch (...) {
    DataEvent(deDataSetChange, 0);
    throw;
  }
  DataEvent(deDataSetScroll, shift);
  DoAfterScroll();
  return distance > 0 ? moved : -moved;
}

TBookmark TDataSet::GetBookmark() const {
  if ((state_ != dsBrowse && state_ != dsEdit && state_ != dsInsert) || IsEmpty()) return {};
  const TRecordBuffer buffer = ActiveBuffer();
  if (GetBookmarkFlag(buffer) != bfCurrent || bookmarkSize_ <= 0) return {};
  TBookmark bookmark(static_cast<size_t>(bookmarkSize_));
  GetBookmarkData(buffer, bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  // The cursor starts on the active record, so that a bookmark the
  // implementation cannot find leaves the active record where it is.
  UpdateCursorPos();
  InternalGotoBookmark(bookmark.data());
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& /*bookmark*/) const {
  return false;
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
  const size_t size = std::min(a.size(), b.size());
  if (const int result = std::memcmp(a.data(), b.data(), size); result != 0)
    return result < 0 ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  UpdateCursorPos();
  ChangeRecordSet([this] {
    InternalRefresh();
    Resync(0);
  });
}

bool TDataSet::Locate(std::string_view /*keyFields*/, const Variant& /*keyValues*/,
                      TLocateOptions /*options*/) {
  return false;
}

Variant TDataSet::Lookup(std::string_view /*keyFields*/, const Variant& /*keyValues*/,
                         std::string_view /*resultFields*/) {
  return Variant::Null();
}

}  // namespace ruduv
