// What the window does at start with a journal of unsaved changes that an
// earlier window left (the program or the machine stopped before a save): it
// asks "Talvesco non è stato chiuso correttamente. Ripristinare le N modifiche
// non salvate del <data e ora>?", Yes by default. Yes makes the changes again
// on the table just opened, as unsaved changes the user then saves or takes
// back; No sets the journal aside, renamed with its date, never deleting it.
// A journal written against another version of the table file is offered all
// the same, saying so, and the cards no longer there are listed; a cut one
// says how many of its changes are lost; one that is damaged or is no
// journal of this table is set aside with a message, and nothing of it made.
#pragma once

#include <string>

#include "dataset/change_journal.h"
#include "dataset/ruduv_table.h"

namespace talvesco {

// The question, the answer and its work for the journal of `journal` (which
// observes `table`, open for writing on `tablePath` with nothing unsaved); the
// changes made again go into a new journal that replaces the old one. Nothing
// happens when there is no journal.
void OfferJournal(ruduv::TRuduvTable& table, const std::string& tablePath,
                  ruduv::TChangeJournal& journal);

}  // namespace talvesco
