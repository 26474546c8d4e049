/*
 * Prints a grid's rows as a ruled table, one block per row for the TPrintDocument pager, with an
 * optional bold foot as the last block. Prepare must run before anything else: it fixes the fonts,
 * padding and rule width, shares the page width out among the columns with ShareOut, and lays out
 * the titles and the foot. BlockHeight and PaintBlock then read each row through the model via
 * Cells, which keeps the last row laid out so that measuring and painting it read it once. The row
 * count is taken when the print is made; any reset, layout change, insertion or removal in the
 * model afterwards makes reading a new row throw.
 */
#include "list_print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/errors.h"
#include "grid_model.h"

namespace talvesco {
namespace {

// Grey of every cell border, drawn over the cell text.
const QColor kRule(160, 160, 160);
// Background filled behind the title row only.
const QColor kTitleBackground(230, 230, 230);

// Shares `width` out in proportion to `weights`, giving no part less than its
// minimum (all of them less, in proportion, when the minimums alone exceed
// the width).
std::vector<qreal> ShareOut(const std::vector<qreal>& weights, std::vector<qreal> minimums,
                            qreal width) {
  const size_t count = weights.size();
  const qreal least = std::accumulate(minimums.begin(), minimums.end(), 0.0);
  // Every part is scaled by width / least, so the parts fill the width exactly: minimums 30 and 50
  // over a width of 40 give 15 and 25.
  if (least >= width) {
    for (qreal& minimum : minimums) minimum *= width / least;
    return minimums;
  }
  // Each pass fixes at their minimum the parts that fell below it, and shares
  // the rest anew among the others.
  std::vector<bool> fixed(count, false);
  std::vector<qreal> widths(minimums);
  // Each pass that changes something fixes at least one more part, so the loop ends after at most
  // count + 1 passes. Since the fixed minimums total less than the width here, `free` stays
  // positive.
  for (bool changed = true; changed;) {
    changed = false;
    qreal free = width;
    qreal weight = 0;
    size_t open = 0;
    for (size_t i = 0; i < count; ++i) {
      if (fixed[i]) {
        free -= minimums[i];
      } else {
        weight += weights[i];
        ++open;
      }
    }
    for (size_t i = 0; i < count; ++i) {
      if (fixed[i]) continue;
      // When every open weight is 0 the free width is split evenly. Example: width 100, weights 1
      // and 3, minimums 40 and 10: the first pass gives 25 and 75, fixes part 0 at 40; the second
      // gives part 1 all of the remaining 60.
      widths[i] = weight > 0 ? free * weights[i] / weight : free / open;
      if (widths[i] < minimums[i]) {
        widths[i] = minimums[i];
        fixed[i] = true;
        changed = true;
      }
    }
  }
  return widths;
}

}  // namespace

// rows_ is counted once here and stays the number of row blocks for the whole print, whatever the
// model does later.
TListPrint::TListPrint(TGridModel& model, std::vector<TPrintColumn> columns, QString foot)
    : model_(model), columns_(std::move(columns)), foot_(std::move(foot)), rows_(model.rowCount()) {
  // The model's rows are the dataset's: an event processed while the progress
  // is shown (a find box's delayed search) may replace them.
  const auto changed = [this] { rowsChanged_ = true; };
  // The connections are kept so that the destructor can cut them: the lambda captures `this`.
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

// Must be called before any measuring or painting; the device is kept by pointer and used by every
// later layout, so it must outlive the print.
void TListPrint::Prepare(const QPaintDevice& device, qreal width) {
  device_ = &device;
  font_ = QFont("Liberation Sans", 9);
  titleFont_ = font_;
  titleFont_.setBold(true);
  padding_ = Millimetres(device, 1.2);
  rule_ = Millimetres(device, 0.2);
  // The grid's proportions, but no column narrower than its title's longest
  // word or a few characters.
  const QFontMetricsF titleMetrics(titleFont_, &device);
  std::vector<qreal> weights;
  std::vector<qreal> minimums;
  for (const TPrintColumn& column : columns_) {
    // A column's minimum starts at 5 mm, even when its title is empty or has only short words.
    qreal word = Millimetres(device, 5);
    for (const QString& part : column.title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      word = std::max(word, titleMetrics.horizontalAdvance(part));
    weights.push_back(column.width);
    // The longest title word, rounded up, plus padding on both sides and one more unit, so that
    // word fits without breaking.
    minimums.push_back(std::ceil(word) + 2 * padding_ + 1);
  }
  widths_ = ShareOut(weights, std::move(minimums), width);
  // Left edges are running sums of the widths: widths 40 and 60 give lefts 0 and 40.
  lefts_.clear();
  qreal left = 0;
  for (const qreal share : widths_) {
    lefts_.push_back(left);
    left += share;
  }
  std::vector<QString> titles;
  for (const TPrintColumn& column : columns_) titles.push_back(column.title);
  titles_ = LayOut(titles, titleFont_, true);
  footText_.reset();
  if (!foot_.isEmpty())
    footText_.emplace(foot_, titleFont_, device, std::max<qreal>(width - 2 * padding_, 1));
  // Any row laid out before was laid out for the old widths, so the cache is dropped.
  cachedRow_ = -1;
}

int TListPrint::BlockCount() const {
  // The foot is one extra block only when its text is not empty, the same condition under which
  // Prepare makes footText_.
  return rows_ + (foot_.isEmpty() ? 0 : 1);
}

qreal TListPrint::BlockHeight(int block) {
  if (IsFoot(block)) return footText_->Height() + 2 * padding_;
  // Lays out (and caches) the row's cells; PaintBlock for the same block then reuses them.
  return RowHeight(Cells(block));
}

void TListPrint::PaintBlock(int block, QPainter& painter, const QPointF& topLeft) {
  if (IsFoot(block)) {
    painter.setPen(Qt::black);
    footText_->Paint(painter, topLeft + QPointF(padding_, padding_));
    return;
  }
  PaintRow(painter, topLeft, Cells(block), false);
}

qreal TListPrint::TitlesHeight() {
  return RowHeight(titles_);
}

void TListPrint::PaintTitles(QPainter& painter, const QPointF& topLeft) {
  PaintRow(painter, topLeft, titles_, true);
}

const std::vector<TWrappedText>& TListPrint::Cells(int row) {
  // A cached row returns before the change check, so a row already measured can still be painted
  // after the model changed; only reading a new row throws.
  if (row == cachedRow_) return cached_;
  if (rowsChanged_)
    throw ruduv::EGeneralError("Le schede sono cambiate durante la stampa: stampa interrotta.");
  std::vector<QString> texts(columns_.size());
  // The texts are read inside ReadRow's callback, while the model shows that row.
  model_.ReadRow(row, [&] {
    for (size_t i = 0; i < columns_.size(); ++i) texts[i] = model_.ShownText(columns_[i].column);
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
    // texts is indexed as columns_; each cell wraps within its column less padding on both sides,
    // never narrower than 1.
    cells.emplace_back(texts[i], font, *device_, std::max<qreal>(widths_[i] - 2 * padding_, 1),
                       titles ? column.titleAlignment : column.alignment);
  }
  return cells;
}

qreal TListPrint::RowHeight(const std::vector<TWrappedText>& cells) const {
  qreal height = 0;
  for (const TWrappedText& cell : cells) height = std::max(height, cell.Height());
  // The tallest cell sets the row's height, plus padding above and below.
  return height + 2 * padding_;
}

void TListPrint::PaintRow(QPainter& painter, const QPointF& topLeft,
                          const std::vector<TWrappedText>& cells, bool titles) const {
  const qreal height = RowHeight(cells);
  // The table's width is the last column's left edge plus its width; with no columns it is 0.
  const qreal width = lefts_.empty() ? 0 : lefts_.back() + widths_.back();
  const QRectF row(topLeft, QSizeF(width, height));
  if (titles) painter.fillRect(row, kTitleBackground);
  painter.setPen(Qt::black);
  // Cell text is painted after the title fill and before the rules, so the rules lie over the
  // text.
  for (size_t i = 0; i < cells.size(); ++i)
    cells[i].Paint(painter, topLeft + QPointF(lefts_[i] + padding_, padding_));
  painter.setPen(QPen(kRule, rule_));
  painter.drawRect(row);
  // Inner rules start at the second column: the first left edge and the right edge are the row's
  // rectangle.
  for (size_t i = 1; i < lefts_.size(); ++i)
    painter.drawLine(QPointF(topLeft.x() + lefts_[i], row.top()),
                     QPointF(topLeft.x() + lefts_[i], row.bottom()));
}

}  // namespace talvesco
