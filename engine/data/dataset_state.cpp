// TDataSet: states, open and close, disabling controls, and the data events
// that reach data sources and links.
#include <algorithm>
#include <exception>

#include "base/dialogs.h"
#include "base/errors.h"
#include "base/messages.h"
#include "data/data_link.h"
#include "data/data_source.h"
#include "data/dataset.h"

namespace ruduv {

TDataSet::TDataSet(std::string name) : TComponent(std::move(name)) {}

// dataSources_ is emptied before any source is told, so a RemoveDataSource reached from a source
// during the loop finds nothing to erase.
TDataSet::~TDataSet() {
  // The sources let go without calling back: the hooks are gone by now.
  const std::vector<TDataSource*> sources = std::move(dataSources_);
  dataSources_.clear();
  for (TDataSource* source : sources) source->DataSetDestroyed();
}

// The state becomes dsInactive before the cursor closes, so links hear deUpdateState while the
// buffers still exist. On open, AfterScroll follows AfterOpen only when there is a record.
void TDataSet::setActive(bool value) {
  if (value == Active()) return;
  if (value) {
    DoBeforeOpen();
    OpenCursor();
    setState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    DoBeforeClose();
    setState(dsInactive);
    CloseCursor();
    DoAfterClose();
  }
}

// defaultFields_ records whether the fields must come from the definitions because none were
// added. The window is filled from the first record, and bof_ is set afterwards because
// GetNextRecords clears it.
void TDataSet::OpenCursor() {
  defaultFields_ = fieldList_.empty();
  try {
    InternalOpen();
    tempBuffer_ = AllocRecordBuffer();
    UpdateBufferCount();
    ClearBuffers();
    InternalFirst();
    GetNextRecords();
    bof_ = true;
  } catch (...) {
    // The implementation's close also undoes a partial open; the open's own
    // error is the one reported.
    try {
      CloseCursor();
    } catch (...) {
    }
    throw;
  }
}

// Closes without the BeforeClose and AfterClose hooks.
void TDataSet::CloseForDestroy() {
  if (!Active()) return;
  setState(dsInactive);
  CloseCursor();
}

void TDataSet::CloseCursor() {
  FreeBuffers();
  ClearBuffers();
  InternalClose();
  // With no calc area, GetCalcFields is a no-op until BindFields runs again.
  calcFieldsSize_ = 0;
}

void TDataSet::CheckActive() const {
  if (!Active()) RaiseError(Name(), msg::kDatasetClosed);
}

// Setting the same state does nothing and keeps modified_. Every real change clears modified_ and
// sends deUpdateState, and newRecordRow_ survives only in dsInsert.
void TDataSet::setState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  if (state != dsInsert) newRecordRow_ = 0;
  modified_ = false;
  DataEvent(deUpdateState, 0);
}

// Changes state_ without telling anyone and raises disableCount_, so DataEvent holds events back
// as DisableControls does; each call must be paired with RestoreState, which TTempState does on
// scope exit.
TDataSetState TDataSet::SetTempState(TDataSetState state) {
  const TDataSetState saved = state_;
  state_ = state;
  ++disableCount_;
  return saved;
}

void TDataSet::RestoreState(TDataSetState state) {
  state_ = state;
  --disableCount_;
}

TDataSet::TTempState::TTempState(TDataSet& dataSet, TDataSetState state)
    : dataSet_(dataSet), saved_(dataSet.SetTempState(state)) {}

TDataSet::TTempState::~TTempState() {
  dataSet_.RestoreState(saved_);
}

namespace {

// A row view shows a record to a dataset that browses or edits, never inside
// one of the temporary states.
TDataSetState RowViewState(TDataSetState state) {
  // Edit and insert count as browsing, so a row view can still be taken; any other state stays,
  // and the constructor then does not call BeginRowView.
  return state == dsEdit || state == dsInsert ? dsBrowse : state;
}

}  // namespace

// On a throw the destructor never runs, so the temporary state is restored here before rethrowing.
TDataSet::TRowView::TRowView(TDataSet& dataSet, int recNo)
    : dataSet_(dataSet), saved_(dataSet.SetTempState(RowViewState(dataSet.State()))) {
  if (dataSet_.State() != dsBrowse) return;
  try {
    valid_ = dataSet_.BeginRowView(recNo);
  } catch (...) {
    dataSet_.RestoreState(saved_);
    throw;
  }
}

TDataSet::TRowView::~TRowView() {
  // EndRowView is called only for a view whose BeginRowView returned true.
  if (valid_) dataSet_.EndRowView();
  dataSet_.RestoreState(saved_);
}

// Only the outermost call records the state to compare with later and resets the pending event to
// deDataSetChange.
void TDataSet::DisableControls() {
  if (disableCount_ == 0) {
    disableState_ = state_;
    enableEvent_ = deDataSetChange;
  }
  ++disableCount_;
}

// An extra call at zero is ignored. On the last enable, deUpdateState goes out if the state
// differs from the recorded one, then the pending event, unless either state is dsInactive.
void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  if (disableState_ != state_) DataEvent(deUpdateState, 0);
  if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableEvent_, 0);
}

TDataSet::TDisabledControls::TDisabledControls(TDataSet& dataSet, bool disable)
    : dataSet_(dataSet), disabled_(disable), uncaught_(std::uncaught_exceptions()) {
  if (disabled_) dataSet_.DisableControls();
}

TDataSet::TDisabledControls::~TDisabledControls() noexcept(false) {
  if (!disabled_) return;
  // On a normal exit an exception from EnableControls propagates, which is why the destructor is
  // noexcept(false).
  if (std::uncaught_exceptions() == uncaught_) {
    dataSet_.EnableControls();
    return;
  }
  // Unwinding: a second exception must not leave this destructor.
  try {
    dataSet_.EnableControls();
  } catch (...) {
    dataSet_.InternalHandleException(std::current_exception());
  }
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
  // For deFieldChange, info carries a TField*; FieldChanged runs even while controls are disabled.
  if (event == deFieldChange) FieldChanged(*reinterpret_cast<TField*>(info));
  if (disableCount_ == 0) {
    // A handler may attach or detach sources while they are told.
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* source : sources) source->DataEvent(event, info);
  } else if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange) {
    enableEvent_ = deLayoutChange;
  } else if (event == deRecordSetChange && enableEvent_ == deDataSetChange) {
    enableEvent_ = deRecordSetChange;
  }
}

void TDataSet::AddDataSource(TDataSource* source) {
  dataSources_.push_back(source);
  // The window size follows the largest BufferCount among the linked sources' links, so it is
  // recomputed on every attach and detach.
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  std::erase(dataSources_, source);
  UpdateBufferCount();
}

// Walks from the source's dataset through each MasterDataSource; true if this dataset appears
// anywhere on the chain.
bool TDataSet::IsLinkedTo(const TDataSource* source) const {
  std::vector<const TDataSet*> seen;
  while (source != nullptr) {
    const TDataSet* dataSet = source->DataSet();
    if (dataSet == nullptr) break;
    if (dataSet == this) return true;
    // A cycle elsewhere in the chain must not loop forever.
    if (std::find(seen.begin(), seen.end(), dataSet) != seen.end()) break;
    seen.push_back(dataSet);
    source = dataSet->MasterDataSource();
  }
  return false;
}

// EAbort is swallowed silently; any other std::exception is shown in an error dialog.
void TDataSet::InternalHandleException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    Dialogs().Error(e.what());
  }
}

// If InternalInitFieldDefs throws, the definitions stay marked as not updated.
void TDataSet::UpdateFieldDefs() {
  fieldDefs_.setUpdated(false);
  InternalInitFieldDefs();
  fieldDefs_.setUpdated(true);
}

}  // namespace ruduv
