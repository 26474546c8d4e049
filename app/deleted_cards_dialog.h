// TDeletedCardsDialog: "Mostra schede cancellate", the cards deleted in this
// session (since the last save or load) by the fields that name a card in a
// list (VINO and VITIGNO for the wine card), each to be
// restored with "Ripristina" (or Enter, or a double click) while the dialog
// stays open for the next; "Chiudi" or Esc closes it. Without deleted cards it
// says so. A restored card comes back into the table in its place in the
// order, and the table's count of changes drops as if it was never deleted.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "dataset/ezivi_ravazez.h"
#include "table_description.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace talvesco {

class TDeletedCardsDialog : public QDialog {
  Q_OBJECT
 public:
  TDeletedCardsDialog(ruduv::VEziviRavazez& table, const TTableDescription& description,
                      QWidget* parent = nullptr);

  QTreeWidget* List;
  QLabel* EmptyLabel;
  QPushButton* RestoreButton;
  QPushButton* CloseButton;

  // Restores the selected card and lists the others again.
  void RestoreSelected();

  using TRestoredEvent = std::function<void(const ruduv::TBookmark& card)>;
  // A card came back (its bookmark in the table).
  TRestoredEvent OnRestored;

 private:
  void Fill(int selectedRow);

  ruduv::VEziviRavazez& table_;
  // The listed fields, as a field list.
  std::string fields_;
  std::vector<ruduv::VEziviRavazez::TDeletedRecord> cards_;
};

}  // namespace talvesco
