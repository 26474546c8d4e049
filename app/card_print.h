// TCardPrint: one card printed whole: its name as a title, every field under
// its label (a long value wraps beside it), then the notes, whose lines flow
// on to further pages when they are long.
#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

#include "print_document.h"
#include "wrapped_text.h"

namespace talvesco {

struct TCardLine {
  QString label;
  QString value;
};

class TCardPrint : public TPrintDocument {
 public:
  // `notes` may hold CR LF, CR or LF line breaks; no notes, no notes title.
  TCardPrint(QString title, std::vector<TCardLine> fields, QString notesLabel, QString notes);

  void Prepare(const QPaintDevice& device, qreal width) override;
  int BlockCount() const override;
  qreal BlockHeight(int block) override;
  void PaintBlock(int block, QPainter& painter, const QPointF& topLeft) override;

 private:
  // Blocks: the title, a block per field, then the notes' label with their
  // first line (a label never ends a page alone) and a block per further line.
  int NotesBlock() const { return 1 + static_cast<int>(fields_.size()); }

  QString title_;
  std::vector<TCardLine> fields_;
  QString notesLabel_;
  QString notes_;

  qreal gap_ = 0;
  qreal valueLeft_ = 0;
  std::optional<TWrappedText> titleText_;
  std::vector<TWrappedText> labels_;
  std::vector<TWrappedText> values_;
  std::optional<TWrappedText> notesLabelText_;
  std::optional<TWrappedText> notesText_;
};

}  // namespace talvesco
