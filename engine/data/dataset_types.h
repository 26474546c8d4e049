// The enumerations and small types that datasets, fields, data sources and
// data links share.
#pragma once

#include <cstdint>
#include <vector>

namespace ruduv {

enum TDataSetState : uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsInternalCalc,
};

// What a dataset tells its data sources and their links.
enum TDataEvent : uint8_t {
  deFieldChange,    // info: the field
  deRecordChange,   // info: the field, or null for the whole record
  deDataSetChange,  // info: how many rows the window's buffers moved
  deDataSetScroll,  // info: as above
  // The records as a whole were replaced or reordered (a new order, filter or
  // range, a refresh): row numbers no longer name the records they named.
  deRecordSetChange,
  deLayoutChange,
  deUpdateRecord,  // write pending control values into the record
  deUpdateState,
  deCheckBrowseMode,  // leave edit mode: before a post, a move or a cancel
  deFocusControl,     // info: a TField** that the control answering clears
};

enum TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum TGetResult : uint8_t { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag : uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };
enum TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };
enum TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };

// Flags of Resync: rmExact fails with "Record not found" when the cursor's
// record cannot be fetched; rmCenter puts the current record in the middle of
// the window instead of keeping its row.
enum TResyncFlag : unsigned { rmExact = 1, rmCenter = 2 };
using TResyncMode = unsigned;

enum TLocateFlag : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

enum TFieldKind : uint8_t { fkData, fkCalculated, fkLookup };
enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

using TRecordBuffer = uint8_t*;
// A bookmark's bytes as the dataset's GetBookmarkData gives them; empty for none.
using TBookmark = std::vector<uint8_t>;

}  // namespace ruduv
