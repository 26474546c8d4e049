#include "list_print.h"

#include <QPainter>
#include <algorithm>

#include "errors.h"
#include "grid_model.h"
#include "text_convert.h"

namespace talvesco {
namespace {

const QColor kRule(160, 160, 160);
const QColor kTitleBackground(230, 230, 230);

}  // namespace

TListPrint::TListPrint(TGridModel& model, std::vector<TPrintColumn> columns)
    : model_(model), columns_(std::move(columns)), rows_(model.rowCount()) {
  // The model's rows are the dataset's: an event processed while the progress
  // is shown (a find box's delayed search) may replace them.
  const auto changed = [this] { rowsChanged_ = true; };
  watches_ = {
      QObject::connect(&model_, &QAbstractItemModel::modelAboutToBeReset, changed),
      QObject::connect(&model_, &QAbstractItemModel::layoutAboutToBeChanged, changed),
      QObject::connect(&model_, &QAbstractItemModel::rowsAboutToBeInserted, changed),
      QObject::connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, changed),
  };
}

TListPrint::~TListPrint() {
  for (const QMetaObject::Connection& watch : watches_) QObject::disconnect(watch);
}

void TListPrint::Prepare(const QPaintDevice& device, qreal width) {
  device_ = &device;
  font_ = QFont("Liberation Sans", 9);
  titleFont_ = font_;
  titleFont_.setBold(true);
  padding_ = Millimetres(device, 1.2);
  rule_ = Millimetres(device, 0.2);
  // The grid's proportions, but no column narrower than a short word: the
  // narrow ones get that much and the others share what is left.
  const qreal narrowest = std::min(Millimetres(device, 9), width / std::max<size_t>(columns_.size(), 1));
  qreal total = 0;
  for (const TPrintColumn& column : columns_) total += column.width;
  qreal narrowTaken = 0;
  qreal wideTotal = 0;
  for (const TPrintColumn& column : columns_) {
    if (total > 0 && width * column.width / total < narrowest)
      narrowTaken += narrowest;
    else
      wideTotal += column.width;
  }
  lefts_.clear();
  widths_.clear();
  qreal left = 0;
  for (const TPrintColumn& column : columns_) {
    const bool narrow = total > 0 && width * column.width / total < narrowest;
    const qreal share = narrow ? narrowest
                        : wideTotal > 0 ? (width - narrowTaken) * column.width / wideTotal
                                        : narrowest;
    lefts_.push_back(left);
    widths_.push_back(share);
    left += share;
  }
  std::vector<QString> titles;
  for (const TPrintColumn& column : columns_) titles.push_back(column.title);
  titles_ = LayOut(titles, titleFont_, true);
  cachedRow_ = -1;
}

int TListPrint::BlockCount() const {
  return rows_;
}

qreal TListPrint::BlockHeight(int block) {
  return RowHeight(Cells(block));
}

void TListPrint::PaintBlock(int block, QPainter& painter, const QPointF& topLeft) {
  PaintRow(painter, topLeft, Cells(block), false);
}

qreal TListPrint::TitlesHeight() {
  return RowHeight(titles_);
}

void TListPrint::PaintTitles(QPainter& painter, const QPointF& topLeft) {
  PaintRow(painter, topLeft, titles_, true);
}

const std::vector<TWrappedText>& TListPrint::Cells(int row) {
  if (row == cachedRow_) return cached_;
  if (rowsChanged_)
    throw ruduv::EGeneralError("Le schede sono cambiate durante la stampa: stampa interrotta.");
  std::vector<QString> texts(columns_.size());
  model_.ReadRow(row, [&] {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (const ruduv::TField* field = model_.ColumnField(columns_[i].column))
        texts[i] = ToQString(field->DisplayText());
  });
  cached_ = LayOut(texts, font_, false);
  cachedRow_ = row;
  return cached_;
}

std::vector<TWrappedText> TListPrint::LayOut(const std::vector<QString>& texts, const QFont& font,
                                             bool titles) const {
  std::vector<TWrappedText> cells;
  cells.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const TPrintColumn& column = columns_[i];
    cells.emplace_back(texts[i], font, *device_, std::max<qreal>(widths_[i] - 2 * padding_, 1),
                       titles ? column.titleAlignment : column.alignment);
  }
  return cells;
}

qreal TListPrint::RowHeight(const std::vector<TWrappedText>& cells) const {
  qreal height = 0;
  for (const TWrappedText& cell : cells) height = std::max(height, cell.Height());
  return height + 2 * padding_;
}

void TListPrint::PaintRow(QPainter& painter, const QPointF& topLeft,
                          const std::vector<TWrappedText>& cells, bool titles) const {
  const qreal height = RowHeight(cells);
  const qreal width = lefts_.empty() ? 0 : lefts_.back() + widths_.back();
  const QRectF row(topLeft, QSizeF(width, height));
  if (titles) painter.fillRect(row, kTitleBackground);
  painter.setPen(Qt::black);
  for (size_t i = 0; i < cells.size(); ++i)
    cells[i].Paint(painter, topLeft + QPointF(lefts_[i] + padding_, padding_));
  painter.setPen(QPen(kRule, rule_));
  painter.drawRect(row);
  for (size_t i = 1; i < lefts_.size(); ++i)
    painter.drawLine(QPointF(topLeft.x() + lefts_[i], row.top()),
                     QPointF(topLeft.x() + lefts_[i], row.bottom()));
}

}  // namespace talvesco
