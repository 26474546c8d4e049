// TUndoCardState: keeps the window's "Annulla modifiche della scheda" enabled
// exactly while the current card has something to take back
// (CanRevertRecord), following the table's moves, edits, posts and deletions
// through a data link.
#pragma once

#include "dataset/ezivi_ravazez.h"
#include "dataset_link.h"

class QAction;

namespace talvesco {

class TUndoCardState {
 public:
  TUndoCardState(ruduv::TDataSource& source, ruduv::VEziviRavazez& table, QAction& undoCard);

  void Update();

 private:
  ruduv::VEziviRavazez& table_;
  QAction& undoCard_;
  TDataSetLink link_;
};

}  // namespace talvesco
