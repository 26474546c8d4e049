/*
 * Sets the undo action's enabled state from CanRevertRecord again at each activation, editing or
 * record change the link reports.
 */
#include "undo_card_state.h"

#include <QAction>

namespace talvesco {

TUndoCardState::TUndoCardState(ruduv::TDataSource& source, ruduv::VEziviRavazez& table,
                               QAction& undoCard)
    : table_(table), undoCard_(undoCard) {
  link_.OnActiveChange = [this] { Update(); };
  link_.OnEditingChange = [this] { Update(); };
  link_.OnRecordChange = [this](ruduv::TField* /*field*/) { Update(); };
  link_.setDataSource(&source);
  // The state is set once here, before any change has been heard.
  Update();
}

void TUndoCardState::Update() {
  undoCard_.setEnabled(table_.CanRevertRecord());
}

}  // namespace talvesco
