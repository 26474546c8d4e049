/*
 * Lists the table's deleted records by the fields that the description lists and restores them one
 * at a time. The constructor builds the widgets and calls Fill(0). A restore, from the button,
 * Enter or a double click, asks the table to restore the selected record's bookmark, tells
 * OnRestored when that worked, then calls Fill again. Fill fetches the deleted records anew each
 * time, so cards_ and the list's rows stay matched by index.
 */
#include "deleted_cards_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "error_handler.h"
#include "text_convert.h"

namespace talvesco {

TDeletedCardsDialog::TDeletedCardsDialog(ruduv::VEziviRavazez& table,
                                         const TTableDescription& description, QWidget* parent)
    : QDialog(parent), table_(table), fields_(FieldNameList(description.listFields)) {
  setObjectName("DeletedCards");
  setWindowTitle("Mostra schede cancellate");
  List = new QTreeWidget(this);
  List->setObjectName("List");
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setAllColumnsShowFocus(true);
  QStringList titles;
  for (const char* field : description.listFields) titles << description.Label(field);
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
  // A double click goes through the same path as the Restore button.
  connect(List, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { RestoreSelected(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  Fill(0);
}

void TDeletedCardsDialog::Fill(int selectedRow) {
  // Fetched anew on each call, so a restored card leaves the list and each row's index still
  // matches cards_.
  cards_ = table_.DeletedRecordValues(fields_);
  List->clear();
  for (const ruduv::VEziviRavazez::TDeletedRecord& card : cards_) {
    auto* item = new QTreeWidgetItem(List);
    for (size_t i = 0; i < card.values.size(); ++i)
      item->setText(static_cast<int>(i), ToQString(ruduv::VarToStr(card.values[i])));
  }
  const bool empty = cards_.empty();
  List->setVisible(!empty);
  EmptyLabel->setVisible(empty);
  RestoreButton->setEnabled(!empty);
  if (empty) {
    CloseButton->setFocus();
    return;
  }
  // Keeps the selection near the restored row: restoring row 2 of 3 leaves 2 rows, and row 2 is
  // clamped to 1, the new last row.
  const int row = std::clamp(selectedRow, 0, List->topLevelItemCount() - 1);
  List->setCurrentItem(List->topLevelItem(row));
  List->setFocus();
}

void TDeletedCardsDialog::RestoreSelected() {
  QTreeWidgetItem* current = List->currentItem();
  const int row = current != nullptr ? List->indexOfTopLevelItem(current) : -1;
  // Returns with nothing selected, or with a row that has no record in cards_.
  if (row < 0 || row >= static_cast<int>(cards_.size())) return;
  const ruduv::TBookmark card = cards_[static_cast<size_t>(row)].bookmark;
  // OnRestored is called only when the table reports success and a handler is set; Fill runs
  // either way.
  if (table_.RestoreDeletedRecord(card) && OnRestored) OnRestored(card);
  Fill(row);
}

}  // namespace talvesco
