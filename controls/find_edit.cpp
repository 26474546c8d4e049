/*
 * Each text change restarts a 100 ms single-shot timer, stores the text in the engine's encoding,
 * drops the cached finder and raises OnChange. When the timer fires, Search either calls Locate
 * (navigate style) or installs the filter hook and turns Filtered on (filter style). The hook is
 * the dataset's OnFilterRecord holding a TFilterHandler owned by this control, together with
 * savedHandler_ and savedFiltered_; InstallHook and RemoveHook keep these three in step. Every
 * option change resets finder_, so the next filtered record builds a new test.
 */
#include "find_edit.h"

#include "alt_keys.h"
#include "data/data_source.h"
#include "error_handler.h"
#include "refused_characters.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr int kSearchDelayMs = 100;

}  // namespace

TRuduvFindEdit::TRuduvFindEdit(QWidget* parent) : QLineEdit(parent), name_(*this) {
  // Characters that have no Windows-1252 form are refused here.
  setValidator(new TCp1252Validator(*this));
  link_.setControl(&name_);
  // If the dataset opens while text is already typed, the hook is installed right away.
  link_.OnActiveChange = [this] { InstallHook(); };
  delay_.setParent(this);
  delay_.setObjectName("searchDelay");
  delay_.setSingleShot(true);
  delay_.setInterval(kSearchDelayMs);
  // The search runs under Guarded, so a failing Locate or filter goes to the error handler and not
  // into the event loop.
  connect(&delay_, &QTimer::timeout, this, [this] { Guarded([this] { Search(); }); });
  connect(this, &QLineEdit::textChanged, this, &TRuduvFindEdit::TextChanged);
}

TRuduvFindEdit::~TRuduvFindEdit() {
  // The dataset must not keep a handler that calls a control gone.
  if (ruduv::TDataSet* dataSet = link_.DataSet()) Guarded([&] { RemoveHook(*dataSet); });
}

QString TRuduvFindEdit::DataField() const {
  return ToQString(link_.FieldName());
}

void TRuduvFindEdit::setDataField(const QString& name) {
  if (name.isEmpty()) return;
  link_.setFieldName(ToCp1252(name));
}

void TRuduvFindEdit::setDataSource(ruduv::TDataSource* source) {
  if (source == link_.DataSource()) return;
  // The hook has to come off the old dataset now, because once the link moves link_.DataSet()
  // returns the new one.
  if (ruduv::TDataSet* dataSet = link_.DataSet()) RemoveHook(*dataSet);
  link_.setDataSource(source);
}

void TRuduvFindEdit::setFindStyle(TRuduvFindStyle style) {
  if (style == findStyle_) return;
  findStyle_ = style;
  if (style == vfsNavigate) findMode_ = vfmFirstPos;
  // The test depends on the mode, so it is rebuilt. Switching to the filter style with text
  // already present installs the hook.
  finder_.reset();
  InstallHook();
}

void TRuduvFindEdit::setFindMode(TRuduvFindMode mode) {
  // Navigating finds a key's first characters only.
  const TRuduvFindMode effective = findStyle_ == vfsFilter ? mode : vfmFirstPos;
  if (effective == findMode_) return;
  findMode_ = effective;
  finder_.reset();
}

void TRuduvFindEdit::setIgnoreCase(bool value) {
  if (value == ignoreCase_) return;
  ignoreCase_ = value;
  finder_.reset();
}

void TRuduvFindEdit::setIgnoreAccents(bool value) {
  if (value == ignoreAccents_) return;
  ignoreAccents_ = value;
  finder_.reset();
  // Only filtering folds accents, so only filtering searches again at once.
  if (findStyle_ == vfsFilter && !searchText_.empty()) Search();
}

void TRuduvFindEdit::keyPressEvent(QKeyEvent* event) {
  if (IsAltCommandKey(*event)) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TRuduvFindEdit::TextChanged(const QString& text) {
  Guarded([&] {
    // Each keystroke restarts the delay, so the search runs 100 ms after the last change.
    delay_.start();
    searchText_ = ToCp1252(text);
    finder_.reset();
    if (OnChange) OnChange(*this);
  });
}

void TRuduvFindEdit::Search() {
  // Stopping the timer keeps a direct call, such as the one from setIgnoreAccents, from running a
  // second time when the timer fires.
  delay_.stop();
  // Nothing happens here for navigation or empty text.
  InstallHook();
  ruduv::TDataSet* dataSet = link_.DataSet();
  if (searchText_.empty()) {
    // Emptying the text gives back the saved handler and Filtered flag.
    if (findStyle_ == vfsFilter && dataSet != nullptr) RemoveHook(*dataSet);
    return;
  }
  if (!link_.Active() || link_.Field() == nullptr) return;
  if (findStyle_ == vfsFilter) {
    HintSearch(*dataSet);
    dataSet->setFiltered(true);
    return;
  }
  // With a partial key, Locate moves to the first record whose field starts with the text.
  ruduv::TLocateOptions options = ruduv::loPartialKey;
  if (ignoreCase_) options |= ruduv::loCaseInsensitive;
  dataSet->Locate(link_.FieldName(), ruduv::Variant(searchText_), options);
}

std::string TRuduvFindEdit::SearchKey(std::string_view text) const {
  std::string key(link_.FieldName());
  // The zero byte keeps the field name apart from the flags. For example, field "Name", anywhere,
  // case ignored, accents regarded and text "ab" give "Name\0ACeab".
  key += '\0';
  key += findMode_ == vfmAnyPos ? 'A' : 'F';
  key += ignoreCase_ ? 'C' : 'c';
  key += ignoreAccents_ ? 'E' : 'e';
  key += text;
  return key;
}

ruduv::TFindTest TRuduvFindEdit::SearchTest() const {
  return {std::string(link_.FieldName()), searchText_, findMode_ == vfmAnyPos, ignoreCase_,
          ignoreAccents_};
}

void TRuduvFindEdit::HintSearch(ruduv::TDataSet& dataSet) {
  // A handler saved before the control's decides first, and the control
  // cannot tell what it accepts.
  if (savedFiltered_ && savedHandler_) {
    hintedText_.reset();
    return;
  }
  // The text typed on from the one searched last finds it, in its place or at
  // the start, wherever it finds the longer one: the new search keeps no
  // record the last one refused.
  const bool narrows = hintedText_ && !hintedText_->empty() &&
                       searchText_.size() > hintedText_->size() &&
                       searchText_.starts_with(*hintedText_);
  const ruduv::TFindTest test = SearchTest();
  dataSet.HintFilterStep(SearchKey(searchText_), narrows ? SearchKey(*hintedText_) : "", &test);
  hintedText_ = searchText_;
}

void TRuduvFindEdit::InstallHook() {
  if (findStyle_ == vfsNavigate) return;
  ruduv::TDataSet* dataSet = link_.DataSet();
  // The IsMyHandler check stops the control from saving its own handler as the one beneath, which
  // would then call itself.
  if (dataSet == nullptr || IsMyHandler(*dataSet) || !link_.Active() || searchText_.empty()) return;
  savedHandler_ = dataSet->OnFilterRecord;
  savedFiltered_ = dataSet->Filtered();
  dataSet->OnFilterRecord = TFilterHandler{this};
}

void TRuduvFindEdit::setFilterBeneath(ruduv::TDataSet::TFilterRecordEvent handler,
                                      bool filtered) {
  ruduv::TDataSet* dataSet = link_.DataSet();
  if (dataSet == nullptr) return;
  if (!IsMyHandler(*dataSet)) {
    // When the control has not hooked the dataset, the handler goes straight into the dataset.
    dataSet->OnFilterRecord = std::move(handler);
    dataSet->setFiltered(filtered);
    return;
  }
  savedHandler_ = std::move(handler);
  savedFiltered_ = filtered;
  // The hints told of tests that no longer stand alone.
  hintedText_.reset();
  // When the text is empty and a search is pending, that search will remove the hook and restore
  // the flag, so nothing is rebuilt here.
  if (!searchText_.empty() || !delay_.isActive()) dataSet->setFiltered(true);
}

bool TRuduvFindEdit::IsMyHandler(const ruduv::TDataSet& dataSet) const {
  // target returns null when the function holds anything else. The owner check tells this
  // control's handler from another find edit's handler on the same dataset.
  const auto* handler = dataSet.OnFilterRecord.target<TFilterHandler>();
  return handler != nullptr && handler->owner == this;
}

void TRuduvFindEdit::RemoveHook(ruduv::TDataSet& dataSet) {
  if (!IsMyHandler(dataSet)) return;
  // exchange leaves nothing saved once the dataset has its handler back.
  dataSet.OnFilterRecord = std::exchange(savedHandler_, nullptr);
  dataSet.setFiltered(savedFiltered_);
}

void TRuduvFindEdit::FilterRecord(ruduv::TDataSet& dataSet, bool& accept) {
  accept = true;
  // The saved handler is asked only if the dataset was filtered when it was saved. A refusal from
  // it settles the record.
  if (savedFiltered_ && savedHandler_) {
    savedHandler_(dataSet, accept);
    if (!accept) return;
  }
  const ruduv::TField* field = link_.Field();
  // When the link has no field, or its field belongs to another dataset, the field is looked up by
  // name in the dataset being filtered.
  if (field == nullptr || field->DataSet() != &dataSet)
    field = &dataSet.FieldByName(link_.FieldName());
  // The finder is built on the first record tested after a reset and reused for every record after
  // it.
  if (!finder_) finder_.emplace(SearchTest());
  accept = finder_->Matches(*field);
}

}  // namespace talvesco
