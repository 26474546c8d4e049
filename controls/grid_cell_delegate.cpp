#include "grid_cell_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "alt_keys.h"
#include "error_handler.h"
#include "grid_model.h"
#include "refused_characters.h"
#include "sort_db_grid.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// The text's colour on a background that the grid's owner chose (the light
// rows of changed records): dark on a light one, light on a dark one, so the
// text stays readable under a dark palette, whose own text is light.
QColor InkOn(const QColor& background) {
  return background.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// A greyed row's text is the palette's disabled text on the grid's own
// background, and halfway to the background on one the owner chose; the
// highlighted cell stays readable as it is.
QColor Ink(const QPalette& palette, QPalette::ColorGroup group, const QColor& background,
           bool standard, bool highlight, bool greyed) {
  if (highlight && standard) return palette.color(group, QPalette::HighlightedText);
  if (standard) return palette.color(greyed ? QPalette::Disabled : group, QPalette::Text);
  const QColor ink = InkOn(background);
  if (!greyed || highlight) return ink;
  return QColor((ink.red() + background.red()) / 2, (ink.green() + background.green()) / 2,
                (ink.blue() + background.blue()) / 2);
}

}  // namespace

TGridCellDelegate::TGridCellDelegate(TSortDBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  const bool highlight = grid_.IsHighlighted(index);
  const QPalette::ColorGroup group =
      cell.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  QColor background = cell.palette.color(group, highlight ? QPalette::Highlight : QPalette::Base);
  const QColor standardBackground = background;
  QFont font = cell.font;
  bool greyed = false;
  if (grid_.OnGetCellParams || grid_.OnGetRowGreyed) {
    TGridModel& model = grid_.Model();
    ruduv::TField* field = model.ColumnField(index.column());
    model.GuardedPainting([&] {
      model.ReadRow(index.row(), [&] {
        if (grid_.OnGetCellParams)
          grid_.OnGetCellParams(grid_, field, font, background, highlight);
        if (grid_.OnGetRowGreyed) grid_.OnGetRowGreyed(grid_, greyed);
      });
    });
  }
  painter->save();
  painter->fillRect(cell.rect, background);
  painter->setFont(font);
  painter->setPen(Ink(cell.palette, group, background, background == standardBackground, highlight,
                      greyed));
  const QRect text = cell.rect.adjusted(3, 0, -3, 0);
  painter->drawText(text, int(cell.displayAlignment),
                    QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, text.width()));
  painter->restore();
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                         const QModelIndex& index) const {
  TGridModel& model = grid_.Model();
  if (!model.ColumnEditable(index.column())) return nullptr;
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setValidator(new TCp1252Validator(*editor));
  const ruduv::TField* field = model.ColumnField(index.column());
  if (field->DataType() == ruduv::TDataType::String) editor->setMaxLength(field->Size());
  // The first change puts the record in edit state; when it cannot be edited
  // (an abort in BeforeEdit, a read-only table), the change is undone.
  connect(editor, &QLineEdit::textEdited, editor, [&model, editor, index] {
    // A paste that lost characters the table cannot store comes as the
    // refusal's text, which Qt does not count as a change: it is one.
    editor->setModified(true);
    if (model.Editing()) return;
    if (!Guarded([&] { model.EditCurrent(); }) || !model.Editing()) {
      QApplication::beep();
      editor->setText(model.data(index, Qt::EditRole).toString());
      editor->setModified(false);
    }
  });
  return editor;
}

bool TGridCellDelegate::eventFilter(QObject* object, QEvent* event) {
  // The delegate watches its editors' events; an Alt key is no typing.
  if (event->type() == QEvent::KeyPress && IsAltCommandKey(*static_cast<QKeyEvent*>(event)))
    return true;
  return QStyledItemDelegate::eventFilter(object, event);
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The row repaints as the record goes into edit state: what the user typed
  // stays.
  auto* line = static_cast<QLineEdit*>(editor);
  if (!line->isModified()) line->setText(index.data(Qt::EditRole).toString());
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  auto* line = static_cast<QLineEdit*>(editor);
  if (!line->isModified()) return;
  if (model->setData(index, line->text(), Qt::EditRole)) line->setModified(false);
}

}  // namespace talvesco
