/*
 * Builds the fixed-size "Informazioni" dialog with absolute geometries. The maker's lines, loaded
 * at construction, fill bold labels on a bevelled panel under the icon and the product name. The
 * heading's colour follows the palette's lightness, and a default OK button accepts the dialog.
 * showEvent moves the focus to OK each time the dialog is shown.
 */
#include "info_dialog.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "bevel_panel.h"
#include "maker_lines.h"

namespace talvesco {
namespace {

// Each label is parented to `parent`, so Qt deletes it with the panel.
QLabel* BoldLabel(const QString& text, const QRect& geometry, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmInfo");
  setWindowTitle("Informazioni");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFont(QFont("System", 9));
  // Every geometry below is placed in pixels within this 295 by 183 size.
  setFixedSize(295, 183);

  // The maker's lines are loaded again on each construction.
  const TMakerLines maker = TMakerLines::Load();
  auto* panel = new TBevelPanel(TBevel::Lowered, TBevel::Raised, 0, this);
  panel->setGeometry(4, 8, 289, 137);

  auto* icon = new QLabel(panel);
  icon->setPixmap(QIcon(":/icons/talvesco.svg").pixmap(32, 32));
  icon->setGeometry(8, 8, 32, 32);

  ProductName = BoldLabel(maker.name + " - Talvesco", {51, 8, 230, 24}, panel);
  ProductName->setObjectName("ProductName");
  ProductName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont large = ProductName->font();
  // The font is copied from the already bold label, so the name stays bold at 19 pixels.
  large.setPixelSize(19);
  ProductName->setFont(large);

  QLabel* title = BoldLabel("Programma Talvesco", {4, 48, 281, 16}, panel);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // Navy on a light window; under a dark palette, a light blue as readable.
  title->setStyleSheet(panel->palette().color(QPalette::Window).lightnessF() > 0.5
                           ? "color: navy"
                           : "color: #8cb4ff");

  auto* rule = new QFrame(panel);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(8, 72, 273, 2);

  BoldLabel(maker.name + ", " + maker.address, {8, 80, 273, 16}, panel)->setObjectName("Label2");
  BoldLabel(maker.phone, {8, 96, 273, 16}, panel)->setObjectName("Label3");
  BoldLabel(maker.web, {8, 112, 273, 16}, panel)->setObjectName("Label1");

  OKButton = new QPushButton(QIcon(":/icons/ok.svg"), "OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(112, 152, 77, 27);
  QFont bold = OKButton->font();
  bold.setBold(true);
  OKButton->setFont(bold);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The focus is set after the base showEvent, so OK holds it each time the dialog appears.
  OKButton->setFocus();
}

}  // namespace talvesco
