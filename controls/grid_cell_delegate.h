// TGridCellDelegate: paints and edits the cells of a TSortDBGrid.
//
// Painting: a cell is highlighted when it is the grid's current cell and the
// grid has the focus (or always shows its selection). OnGetCellParams may then
// change the font and the background, while the dataset's current-record
// queries answer for the cell's record; the cell is filled with the background
// and its text drawn with the font.
//
// Editing: the editor is a line edit that refuses characters without a
// Windows-1252 form and types no Alt key (alt_keys.h); the dataset goes into
// edit state at the user's first change (not when the editor opens), and only
// a changed editor writes its text into the field.
#pragma once

#include <QStyledItemDelegate>

namespace talvesco {

class TSortDBGrid;

class TGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TGridCellDelegate(TSortDBGrid& grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TSortDBGrid& grid_;
};

}  // namespace talvesco
