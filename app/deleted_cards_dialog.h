// TDeletedCardsDialog: "Mostra schede cancellate", the cards deleted in this
// session (since the last save or load) by their VINO and VITIGNO, each to be
// restored with "Ripristina" (or Enter, or a double click) while the dialog
// stays open for the next; "Chiudi" or Esc closes it. Without deleted cards it
// says so. A restored card comes back into the table in its place in the
// order, and the table's count of changes drops as if it was never deleted.
#pragma once

#include <QDialog>
#include <vector>

#include "dataset/ezivi_ravazez.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace talvesco {

class TDeletedCardsDialog : public QDialog {
  Q_OBJECT
 public:
  TDeletedCardsDialog(ruduv::VEziviRavazez& table, QWidget* parent = nullptr);

  QTreeWidget* List;
  QLabel* EmptyLabel;
  QPushButton* RestoreButton;
  QPushButton* CloseButton;

  // Restores the selected card and lists the others again.
  void RestoreSelected();

 private:
  void Fill(int selectedRow);

  ruduv::VEziviRavazez& table_;
  std::vector<ruduv::VEziviRavazez::TDeletedRecord> cards_;
};

}  // namespace talvesco
