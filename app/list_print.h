// TListPrint: the cards a grid shows, printed as a table with the grid's
// columns: their titles, their widths shared out over the page in the grid's
// proportions, their alignments. A cell's text wraps within its column and
// its row grows to hold it. Each row is read through the grid's model, as the
// grid reads it (a row view: the current record and an edit in progress stay
// as they are), and is read only while it is measured or painted. A foot
// (the totals of the list) may follow the last row, in bold.
#pragma once

#include <QFont>
#include <QMetaObject>
#include <QString>
#include <Qt>
#include <memory>
#include <optional>
#include <vector>

#include "print_document.h"
#include "wrapped_text.h"

namespace talvesco {

class TGridModel;

struct TPrintColumn {
  int column;  // the model's
  QString title;
  qreal width;  // in any unit: only the proportions count
  Qt::Alignment alignment;
  Qt::Alignment titleAlignment;
};

class TListPrint : public TPrintDocument {
 public:
  TListPrint(TGridModel& model, std::vector<TPrintColumn> columns, QString foot = {});
  ~TListPrint() override;
  TListPrint(const TListPrint&) = delete;
  TListPrint& operator=(const TListPrint&) = delete;

  void Prepare(const QPaintDevice& device, qreal width) override;
  int BlockCount() const override;
  // Throws when the grid's rows changed since the print began (they would no
  // longer be the rows counted).
  qreal BlockHeight(int block) override;
  void PaintBlock(int block, QPainter& painter, const QPointF& topLeft) override;
  qreal TitlesHeight() override;
  void PaintTitles(QPainter& painter, const QPointF& topLeft) override;

 private:
  // The cells of `row` laid out, kept until another row is asked for: each row
  // is measured and then painted.
  const std::vector<TWrappedText>& Cells(int row);
  std::vector<TWrappedText> LayOut(const std::vector<QString>& texts, const QFont& font,
                                   bool titles) const;
  qreal RowHeight(const std::vector<TWrappedText>& cells) const;
  void PaintRow(QPainter& painter, const QPointF& topLeft, const std::vector<TWrappedText>& cells,
                bool titles) const;
  // The foot is the block after the rows.
  bool IsFoot(int block) const { return footText_.has_value() && block == rows_; }

  TGridModel& model_;
  std::vector<TPrintColumn> columns_;
  QString foot_;
  int rows_ = 0;
  bool rowsChanged_ = false;
  std::vector<QMetaObject::Connection> watches_;

  const QPaintDevice* device_ = nullptr;
  QFont font_;
  QFont titleFont_;
  std::vector<qreal> lefts_;   // each column's left edge
  std::vector<qreal> widths_;  // each column's width
  qreal padding_ = 0;
  qreal rule_ = 0;
  std::vector<TWrappedText> titles_;
  std::optional<TWrappedText> footText_;
  int cachedRow_ = -1;
  std::vector<TWrappedText> cached_;
};

}  // namespace talvesco
