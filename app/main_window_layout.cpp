// TMain's controls, at the places and sizes the window has always had them,
// showing the wine card as its description says (wine_card.h).
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "bevel_panel.h"
#include "card_menu.h"
#include "db_edit.h"
#include "db_memo.h"
#include "db_navigator.h"
#include "find_edit.h"
#include "info_dialog.h"
#include "main_window.h"
#include "sort_db_grid.h"
#include "wine_card.h"

namespace talvesco {
namespace {

// Heights of the find bar and of the detail panel, aligned to the bottom.
constexpr int kFindBarHeight = 29;
constexpr int kDetailHeight = 237;

// The detail panel's rows: the first one's top, and the step between them.
constexpr int kFirstRowTop = 12;
// Each detail row is one 21-pixel edit box plus a 3-pixel gap, so the rows stand at 12, 36, 60 and
// so on, in the order of the card's panel.
constexpr int kRowStep = 24;

// adjustSize fits the label to its caption, so the caller can read its width at once;
// BuildDetailPanel needs that width to right-align each label.
QLabel* Label(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->adjustSize();
  return label;
}

// A button with a picture and its disabled look.
QPushButton* PictureButton(const char* name, const QString& caption, const QString& picture,
                           const QRect& geometry, QWidget* parent) {
  QIcon icon;
  // Both pictures are 16 by 16 resources; Qt shows the disabled one whenever the button is
  // disabled, as BitBtn1 is when it is built.
  icon.addFile(":/icons/" + picture + ".svg", QSize(16, 16), QIcon::Normal);
  icon.addFile(":/icons/" + picture + "-disabled.svg", QSize(16, 16), QIcon::Disabled);
  auto* button = new QPushButton(icon, caption, parent);
  button->setObjectName(name);
  button->setIconSize(QSize(16, 16));
  button->setGeometry(geometry);
  return button;
}

}  // namespace

// The order of these steps counts: DataSource1 exists before the grid uses it, the bar exists
// before progress_ is given it, CardMenu comes after the grid it takes, and SetTabOrder comes
// after every control it reads.
void TMain::BuildLayout() {
  setObjectName("Main");
  setWindowTitle(kTitle);
  setFont(QFont("MS Sans Serif", 8));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  DBGrid1 = new TSortDBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setColumns(GridColumns(WineCard()));
  DBGrid1->setTitleButtons(true);
  DBGrid1->setDataSource(&DataSource1);

  BuildFindBar();
  BuildDetailPanel();

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 100);
  // It starts hidden, and because it is created after the panels, it is drawn above the find bar
  // it covers.
  ProgressBar->hide();
  progress_ = std::make_unique<TTableProgress>(*ProgressBar);

  frmInfo = new TfrmInfo(this);
  CardMenu = new TCardMenu(*this, *DBGrid1);
  SetTabOrder();
  // The first control of the tab order has the focus when the window opens.
  DBGrid1->setFocus();
  // The window's client area; the grid takes what the panels leave.
  resize(706, 555);
}

void TMain::BuildFindBar() {
  Panel2 = new TBevelPanel(TBevel::Raised, TBevel::None, 0, this);
  Panel2->setObjectName("Panel2");
  Label11 = Label("Label11", "Ricerca / filtra per colonna ", Panel2);
  Label11->move(8, 8);

  ComboBox1 = new QComboBox(Panel2);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  // Typed text is only a search entry and never becomes a new item in the list.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->addItems(FindItems(WineCard()));
  ComboBox1->setEditText(ComboBox1->itemText(0));
  // The filter goes on the line edit, which gets the keys typed in the box, rather than on the
  // combo box itself.
  ComboBox1->lineEdit()->installEventFilter(this);
  ComboBox1->setGeometry(144, 4, 125, 21);

  Label12 = Label("Label12", "che contiene", Panel2);
  Label12->move(276, 8);

  FindEdit1 = new TRuduvFindEdit(Panel2);
  FindEdit1->setObjectName("FindEdit1");
  FindEdit1->setGeometry(348, 4, 121, 21);
  FindEdit1->setDataSource(&DataSource1);
  FindEdit1->setDataField(WineCard().findFields.front());
  FindEdit1->setFindStyle(vfsFilter);
  FindEdit1->setFindMode(vfmAnyPos);

  BitBtn2 = PictureButton("BitBtn2", "&Informazioni", "info", {484, 4, 107, 21}, Panel2);
  BitBtn1 = PictureButton("BitBtn1", "&Salva sul disco", "save", {596, 4, 107, 21}, Panel2);
  BitBtn1->setEnabled(false);
}

void TMain::BuildDetailPanel() {
  Panel1 = new TBevelPanel(TBevel::Raised, TBevel::Lowered, 5, this);
  Panel1->setObjectName("Panel1");
  const TTableDescription& card = WineCard();
  int top = kFirstRowTop;
  // Labels and edits are appended in the same order, so DetailLabels[i] is the caption of
  // DetailEdits[i].
  for (const TLabelledField& row : card.panel) {
    auto* edit = new TDBEdit(Panel1);
    edit->setObjectName(row.controlName);
    edit->setGeometry(136, top, 300, 21);
    edit->setDataSource(&DataSource1);
    edit->setDataField(row.field);
    // Right-aligned, its right edge at 129, 4 pixels below its edit box's top.
    QLabel* label = Label(row.labelName, card.Label(row.field), Panel1);
    // A caption 60 pixels wide starts at x 69 and ends at 129, seven pixels left of its edit box.
    label->move(129 - label->width(), top + 4);
    label->setBuddy(edit);
    DetailLabels.push_back(label);
    DetailEdits.push_back(edit);
    top += kRowStep;
  }

  DBNavigator1 = new TDBNavigator(Panel1);
  DBNavigator1->setObjectName("DBNavigator1");
  DBNavigator1->setGeometry(444, 12, 252, 25);
  DBNavigator1->setDataSource(&DataSource1);
  DBNavigator1->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit,
                                   nbPost, nbCancel});
  DBNavigator1->setConfirmDelete(false);
  // There is one hint for each visible button, in the order the buttons are listed just above.
  DBNavigator1->setHints({"Primo", "Precedente", "Successivo", "Ultimo", "Inserisci", "Cancella",
                          "Modifica", "Conferma modifiche", "Annulla modifiche"});

  // This is dereferenced without a check, so the wine card's description must have notes.
  const TLabelledField& notes = *card.notes;
  DBMemo1 = new TDBMemo(Panel1);
  DBMemo1->setObjectName(notes.controlName);
  DBMemo1->setGeometry(444, 60, 253, 165);
  DBMemo1->setDataSource(&DataSource1);
  DBMemo1->setDataField(notes.field);
  Label3 = Label(notes.labelName, card.Label(notes.field), Panel1);
  Label3->move(446, 44);
  Label3->setBuddy(DBMemo1);

  Button1 = new QPushButton("Duplica", Panel1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(8, 8, 75, 25);
  // Button1 is built but hidden, and a hidden button takes no focus even though SetTabOrder puts
  // it last.
  Button1->setVisible(false);
}

// Each setTabOrder call puts its second widget after its first, so chaining the pairs gives: grid,
// combo box, find edit, save, information, the detail edits top to bottom, memo, navigator,
// Button1. The save button comes before the information button even though it stands to its right.
void TMain::SetTabOrder() {
  // The grid, the find bar, then the detail panel.
  QWidget* order[] = {DBGrid1, ComboBox1, FindEdit1, BitBtn1, BitBtn2};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  QWidget* previous = BitBtn2;
  for (TDBEdit* edit : DetailEdits) {
    setTabOrder(previous, edit);
    previous = edit;
  }
  setTabOrder(previous, DBMemo1);
  setTabOrder(DBMemo1, DBNavigator1);
  setTabOrder(DBNavigator1, Button1);
}

void TMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width();
  const int h = height();
  // The grid takes what the two fixed panels leave: at the starting height of 555 it is 555 - 29 -
  // 237 = 289. Below a height of 266 it becomes 0, and the panels run past the bottom.
  const int gridHeight = std::max(0, h - kFindBarHeight - kDetailHeight);
  DBGrid1->setGeometry(0, 0, w, gridHeight);
  Panel2->setGeometry(0, gridHeight, w, kFindBarHeight);
  Panel1->setGeometry(0, gridHeight + kFindBarHeight, w, kDetailHeight);
  // The bar lies over the find bar, 8 pixels in from the left and 4 from its top, 21 high and at
  // most 460 wide: at width 706 it is 460, and at width 300 it is 284.
  ProgressBar->setGeometry(8, gridHeight + 4, std::min(w - 16, 460), kFindBarHeight - 8);
}

}  // namespace talvesco
