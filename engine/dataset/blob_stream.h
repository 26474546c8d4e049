// TRuduvBlobStream: the stream through which a BLOB, Memo, FmtMemo or Graphic
// field's value is read and written. It is an in-memory copy: opening loads the
// value of the buffer that the dataset's state names; a stream that was written
// puts its whole content into the active record buffer when it is destroyed,
// and a post then stores it like any other value.
//
// Modes: bmRead loads the value; bmWrite starts empty and stores even when
// nothing is written; bmReadWrite loads the value and stores it back when
// written. Writing needs edit or insert state and a field that is not
// read-only, except on an empty dataset, where the stream opens empty, with
// no checks, and stores nothing.
#pragma once

#include "data/field.h"
#include "format/byte_stream.h"

namespace ruduv {

class VEziviRavazez;

class TRuduvBlobStream : public TMemoryStream {
 public:
  // "Field '%s' is read only!" and "Table is not in edit or insert mode" for
  // the writing modes; the framework's error for a closed dataset.
  TRuduvBlobStream(VEziviRavazez& dataset, TField& field, TBlobStreamMode mode);
  // Stores a written content; a failure is shown by the dataset's exception
  // handler, not raised.
  ~TRuduvBlobStream() override;

  void Write(const void* buffer, size_t count) override;
  bool Modified() const { return modified_; }

 private:
  VEziviRavazez& dataset_;
  TField& field_;
  bool modified_ = false;
};

}  // namespace ruduv
