#include "deleted_cards_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "error_handler.h"
#include "store/record_data.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// The columns: the field shown and its title.
const struct {
  const char* field;
  const char* title;
} kColumns[] = {{"VINO", "Vino"}, {"VITIGNO", "Vitigno"}};

QString CardText(const ruduv::TRuduvCursor& store, const ruduv::TRecordEntry& card,
                 const char* field) {
  const ruduv::TRuduvField* descriptor = store.DescriptorByName(field);
  if (descriptor == nullptr || card.data == nullptr) return {};
  const char* text = ruduv::StoredChars(*descriptor, card.data);
  return text != nullptr ? ToQString(text) : QString();
}

}  // namespace

TDeletedCardsDialog::TDeletedCardsDialog(ruduv::VEziviRavazez& table, QWidget* parent)
    : QDialog(parent), table_(table) {
  setObjectName("DeletedCards");
  setWindowTitle("Mostra schede cancellate");
  List = new QTreeWidget(this);
  List->setObjectName("List");
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setAllColumnsShowFocus(true);
  QStringList titles;
  for (const auto& column : kColumns) titles << column.title;
  List->setHeaderLabels(titles);
  List->header()->resizeSection(0, 220);
  EmptyLabel = new QLabel("Nessuna scheda cancellata in questa sessione.", this);
  EmptyLabel->setObjectName("EmptyLabel");
  RestoreButton = new QPushButton("&Ripristina", this);
  RestoreButton->setObjectName("RestoreButton");
  RestoreButton->setDefault(true);
  CloseButton = new QPushButton("&Chiudi", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(RestoreButton);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List);
  layout->addWidget(EmptyLabel);
  layout->addLayout(buttons);
  resize(460, 300);

  // Enter reaches the default button: the list's own activation restores nothing.
  connect(RestoreButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { RestoreSelected(); }); });
  connect(List, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { RestoreSelected(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  Fill(0);
}

void TDeletedCardsDialog::Fill(int selectedRow) {
  cards_ = table_.DeletedRecords();
  List->clear();
  if (const ruduv::TRuduvCursor* store = table_.Store()) {
    for (const ruduv::TRecordEntry* card : cards_) {
      auto* item = new QTreeWidgetItem(List);
      for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        item->setText(i, CardText(*store, *card, kColumns[i].field));
    }
  }
  const bool empty = cards_.empty();
  List->setVisible(!empty);
  EmptyLabel->setVisible(empty);
  RestoreButton->setEnabled(!empty);
  if (empty) {
    CloseButton->setFocus();
    return;
  }
  const int row = std::clamp(selectedRow, 0, List->topLevelItemCount() - 1);
  List->setCurrentItem(List->topLevelItem(row));
  List->setFocus();
}

void TDeletedCardsDialog::RestoreSelected() {
  QTreeWidgetItem* current = List->currentItem();
  const int row = current != nullptr ? List->indexOfTopLevelItem(current) : -1;
  if (row < 0 || row >= static_cast<int>(cards_.size())) return;
  table_.RestoreDeletedRecord(cards_[static_cast<size_t>(row)]);
  Fill(row);
}

}  // namespace talvesco
