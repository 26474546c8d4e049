// TUndoCardState: keeps the window's "Annulla modifiche della scheda" enabled
// exactly while the current card has something to take back
// (CanRevertRecord), following the table's moves, edits, posts and deletions
// through a data link.
#pragma once

#include "data/data_link.h"
#include "dataset/ezivi_ravazez.h"

class QAction;

namespace talvesco {

class TUndoCardState : public ruduv::TDataLink {
 public:
  TUndoCardState(ruduv::TDataSource& source, ruduv::VEziviRavazez& table, QAction& undoCard);

  void Update();

 protected:
  void ActiveChanged() override { Update(); }
  void EditingChanged() override { Update(); }
  void RecordChanged(ruduv::TField* /*field*/) override { Update(); }

 private:
  ruduv::VEziviRavazez& table_;
  QAction& undoCard_;
};

}  // namespace talvesco
