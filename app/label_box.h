// TLabelBox: the current lot's label picture in the cellar's window, bound to
// its Graphic field (ETICHETTA) through a data source. The picture is shown
// whole, scaled down to fit the box. An image file dropped on the box, or
// chosen with "Scegli etichetta...", becomes the label as label_picture.h
// makes it (JPEG, at most kLabelLongSide pixels), and the lot goes into edit
// state as when a field is typed in; "Togli etichetta" removes the label. A
// file that is no picture, a damaged or a too large one is refused with a
// message through the error handler, and the lot is left as it was. Nothing
// is stored while the field cannot be modified (a read-only catalogue) or
// there is no lot.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include "data/data_source.h"
#include "data/field_data_link.h"
#include "widget_name.h"

class QPushButton;

namespace talvesco {

class TLabelView;

class TLabelBox : public QWidget {
 public:
  explicit TLabelBox(QWidget* parent = nullptr);
  ~TLabelBox() override;

  ruduv::TDataSource* DataSource() const { return link_.DataSource(); }
  void setDataSource(ruduv::TDataSource* source);
  QString DataField() const;
  // "Field '%s' not found", with the box's name in front, when the dataset
  // is open and has no such field.
  void setDataField(const QString& name);

  // Makes the picture file at `path` the current lot's label; a refusal is
  // reported. True when it was stored.
  bool StoreFile(const QString& path);
  void RemoveLabel();

  // The label as shown (null when there is none, or it cannot be read).
  QImage Picture() const;

  QPushButton* ChooseButton = nullptr;
  QPushButton* RemoveButton = nullptr;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Whether a label can be stored now: a lot, whose field can be modified.
  bool CanStore() const;
  void ShowField();
  void ChooseClick();

  TLabelView* view_ = nullptr;
  TWidgetName name_;
  ruduv::TFieldDataLink link_;
  // The field's bytes last shown, so that moving between lots decodes only a
  // label that changed.
  QByteArray shown_;
};

}  // namespace talvesco
