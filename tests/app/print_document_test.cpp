// Paging a printed document: blocks laid top to bottom, never split, a new
// page when the next does not fit, an oversized block on a page of its own,
// and a stop asked for by the progress before or while painting.
#include <QBuffer>
#include <QPdfWriter>
#include <QtTest>
#include <vector>

#include "print_document.h"

using namespace talvesco;

namespace {

// Blocks whose heights are shares of the page's height; remembers where each
// was painted.
class TBlocks : public TPrintDocument {
 public:
  explicit TBlocks(std::vector<double> shares) : shares_(std::move(shares)) {}

  void Prepare(const QPaintDevice& device, qreal /*width*/) override { page_ = device.height(); }
  int BlockCount() const override { return static_cast<int>(shares_.size()); }
  qreal BlockHeight(int block) override { return shares_[static_cast<size_t>(block)] * page_; }
  void PaintBlock(int block, QPainter& /*painter*/, const QPointF& topLeft) override {
    painted.push_back({block, pages, topLeft.y(), topLeft.y() + BlockHeight(block)});
  }
  qreal TitlesHeight() override { return 0.05 * page_; }
  void PaintTitles(QPainter& /*painter*/, const QPointF& /*topLeft*/) override { ++pages; }

  struct Painted {
    int block;
    int page;
    qreal top;
    qreal bottom;
  };
  std::vector<Painted> painted;
  int pages = 0;
  qreal page_ = 0;

 private:
  std::vector<double> shares_;
};

// Stops at the `stopAt`-th report of `phase`.
class TStopping : public TPrintProgress {
 public:
  TStopping(TPhase phase, int stopAt) : phase_(phase), stopAt_(stopAt) {}
  bool Report(TPhase phase, int /*done*/, int /*total*/) override {
    return phase != phase_ || ++reports_ < stopAt_;
  }

 private:
  TPhase phase_;
  int stopAt_;
  int reports_ = 0;
};

const TPageHeading kHeading{"/cantina/vini.d", QDate(2026, 3, 1)};

}  // namespace

class PrintDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void blocksFlowOverPages_data();
  void blocksFlowOverPages();
  void aStopLeavesTheRest_data();
  void aStopLeavesTheRest();
};

void PrintDocumentTest::blocksFlowOverPages_data() {
  QTest::addColumn<std::vector<double>>("shares");
  QTest::addColumn<std::vector<int>>("pageOfBlock");
  QTest::newRow("none: one page of titles") << std::vector<double>{} << std::vector<int>{};
  QTest::newRow("three to a page")
      << std::vector<double>{0.28, 0.28, 0.28, 0.28, 0.28, 0.28, 0.28}
      << std::vector<int>{1, 1, 1, 2, 2, 2, 3};
  QTest::newRow("a tall block starts a page")
      << std::vector<double>{0.2, 0.2, 0.6, 0.1} << std::vector<int>{1, 1, 2, 2};
  QTest::newRow("taller than a page: a page of its own")
      << std::vector<double>{0.1, 1.5, 0.1} << std::vector<int>{1, 2, 3};
}

void PrintDocumentTest::blocksFlowOverPages() {
  QFETCH(std::vector<double>, shares);
  QFETCH(std::vector<int>, pageOfBlock);
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  TBlocks blocks(shares);
  QVERIFY(PrintDocument(writer, blocks, kHeading));
  const int pages = pageOfBlock.empty() ? 1 : pageOfBlock.back();
  QCOMPARE(blocks.pages, pages);
  QCOMPARE(blocks.painted.size(), shares.size());
  for (size_t i = 0; i < shares.size(); ++i) {
    const TBlocks::Painted& painted = blocks.painted[i];
    QCOMPARE(painted.block, int(i));
    QCOMPARE(painted.page, pageOfBlock[i]);
    // Below the heading and the titles, and within the page unless too tall.
    QVERIFY(painted.top >= 0.05 * blocks.page_);
    if (shares[i] < 0.9) QVERIFY(painted.bottom <= blocks.page_);
    const bool firstOnPage = i == 0 || pageOfBlock[i - 1] != pageOfBlock[i];
    if (!firstOnPage) QCOMPARE(painted.top, blocks.painted[i - 1].bottom);
  }
  QVERIFY(pdf.data().startsWith("%PDF"));
}

void PrintDocumentTest::aStopLeavesTheRest_data() {
  QTest::addColumn<TPrintProgress::TPhase>("phase");
  QTest::addColumn<int>("stopAt");
  QTest::addColumn<int>("pages");
  QTest::addColumn<int>("blocks");
  // Stopped while laying out, the print never started.
  QTest::newRow("laying out") << TPrintProgress::TPhase::Layout << 5 << 0 << 0;
  QTest::newRow("before the third page") << TPrintProgress::TPhase::Paint << 3 << 2 << 6;
}

void PrintDocumentTest::aStopLeavesTheRest() {
  QFETCH(TPrintProgress::TPhase, phase);
  QFETCH(int, stopAt);
  QFETCH(int, pages);
  QFETCH(int, blocks);
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  TBlocks document(std::vector<double>(10, 0.3));
  TStopping stopping(phase, stopAt);
  QVERIFY(!PrintDocument(writer, document, kHeading, &stopping));
  QCOMPARE(document.pages, pages);
  QCOMPARE(int(document.painted.size()), blocks);
  if (pages == 0) QVERIFY(pdf.data().isEmpty());
}

QTEST_MAIN(PrintDocumentTest)
#include "print_document_test.moc"
