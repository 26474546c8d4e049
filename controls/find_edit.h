// TRuduvFindEdit: a line edit that searches one field of a dataset as the user
// types. 100 ms after the last change of the text it either moves the dataset
// to the first record whose field starts with the text (vfsNavigate, through
// Locate) or narrows the dataset to the records whose field holds the text, at
// its start or anywhere (vfsFilter). It shows only the search text, never the
// field's value.
//
// Filtering installs the control's handler as the dataset's OnFilterRecord and
// switches Filtered on; the handler that was there, and the Filtered flag, are
// saved first and given back when the text is emptied, when the control moves
// to another data source and when it is destroyed. While the dataset was
// filtered when the handler was saved, the saved handler keeps deciding first;
// setFilterBeneath changes that handler whether the control filters or not.
#pragma once

#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/dataset.h"
#include "data/field_data_link.h"
#include "data/find_filter.h"
#include "widget_name.h"

namespace talvesco {

enum TRuduvFindStyle { vfsNavigate, vfsFilter };
enum TRuduvFindMode { vfmFirstPos, vfmAnyPos };

class TRuduvFindEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TRuduvFindEdit(QWidget* parent = nullptr);
  ~TRuduvFindEdit() override;

  QString DataField() const;
  // An empty name is ignored. "Field '%s' not found", with the control's name
  // in front, when the dataset is open and has no such field.
  void setDataField(const QString& name);
  ruduv::TDataSource* DataSource() const { return link_.DataSource(); }
  void setDataSource(ruduv::TDataSource* source);
  TRuduvFindStyle FindStyle() const { return findStyle_; }
  // vfsNavigate also sets FindMode to vfmFirstPos.
  void setFindStyle(TRuduvFindStyle style);
  TRuduvFindMode FindMode() const { return findMode_; }
  // Only vfsFilter searches anywhere: with vfsNavigate the mode stays
  // vfmFirstPos.
  void setFindMode(TRuduvFindMode mode);
  bool IgnoreCase() const { return ignoreCase_; }
  void setIgnoreCase(bool value);
  // Filtering compares the texts without their accents (FoldAccents), so
  // "pero" finds "però"; off by default. Navigating goes through Locate,
  // which regards them. A change searches again at once for the text there.
  bool IgnoreAccents() const { return ignoreAccents_; }
  void setIgnoreAccents(bool value);

  // Puts `handler`, with the Filtered flag `filtered`, beneath the control's
  // own: while the control filters, as the handler it saved (which decides
  // first and comes back when the text is emptied), the list rebuilt at once
  // unless a search for an empty text is pending; otherwise as the dataset's
  // own.
  void setFilterBeneath(ruduv::TDataSet::TFilterRecordEvent handler, bool filtered);

  using TNotifyEvent = std::function<void(TRuduvFindEdit& sender)>;
  // Raised after every change of the text, once the search text is taken.
  TNotifyEvent OnChange;

 protected:
  // An Alt key that no command took is not typed (alt_keys.h).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The handler installed as the dataset's OnFilterRecord; its owner tells
  // the control's own handler from any other.
  struct TFilterHandler {
    TRuduvFindEdit* owner;
    void operator()(ruduv::TDataSet& dataSet, bool& accept) const {
      owner->FilterRecord(dataSet, accept);
    }
  };

  void TextChanged(const QString& text);
  void Search();
  // Tells the dataset what the search about to run tests, and whether it only
  // narrows the last one, so that it can start from the lists it built.
  void HintSearch(ruduv::TDataSet& dataSet);
  // Names the search for `text` with the field and options in force.
  std::string SearchKey(std::string_view text) const;
  // What the handler tests for the search text with the options in force.
  ruduv::TFindTest SearchTest() const;
  void InstallHook();
  bool IsMyHandler(const ruduv::TDataSet& dataSet) const;
  // Gives `dataSet` back the saved handler and Filtered flag, when it has the
  // control's handler.
  void RemoveHook(ruduv::TDataSet& dataSet);
  void FilterRecord(ruduv::TDataSet& dataSet, bool& accept);

  TWidgetName name_;
  ruduv::TFieldDataLink link_;
  QTimer delay_;  // a child named "searchDelay", active until the search
  TRuduvFindStyle findStyle_ = vfsNavigate;
  TRuduvFindMode findMode_ = vfmFirstPos;
  bool ignoreCase_ = true;
  bool ignoreAccents_ = false;
  // The text as the engine holds it, taken at every change.
  std::string searchText_;
  // The record test for the search text and options, made at the first record
  // that needs it and reused for every other.
  std::optional<ruduv::TFindFilter> finder_;
  // The text of the search last announced to the dataset.
  std::optional<std::string> hintedText_;
  ruduv::TDataSet::TFilterRecordEvent savedHandler_;
  bool savedFiltered_ = false;
};

}  // namespace talvesco
