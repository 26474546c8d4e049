// What the window does at start with the journals of unsaved changes that an
// earlier window left (the program or the machine stopped before a save).
// The catalogue and its cellar are one document, so whatever journals of its
// tables were left (vini.d's, cantina.d's, assaggi.d's, any of them) are
// offered with one question: "Talvesco non è stato chiuso correttamente.
// Ripristinare le N modifiche non salvate del <data e ora>?", Yes by default.
// Yes makes the changes of every journal again on its table just opened, as
// unsaved changes the user then saves or takes back; No sets them all aside,
// renamed with their dates, never deleted. A journal written against another
// version of its table file is offered all the same, saying so, and the
// records no longer there are listed; a cut one says how many of its changes
// are lost; one that is damaged or is no journal of its table is set aside
// with a message, and nothing of it made, the others offered all the same.
#pragma once

#include <string>
#include <vector>

#include "dataset/change_journal.h"
#include "dataset/journal_replay.h"
#include "dataset/ruduv_table.h"

namespace talvesco {

// A table's journal that an earlier window may have left.
struct TLeftJournal {
  // The table, open for writing on `tablePath` with nothing unsaved, and the
  // journal that observes it; the changes made again go into a new journal
  // that replaces the old one.
  ruduv::TRuduvTable* table = nullptr;
  std::string tablePath;
  ruduv::TChangeJournal* journal = nullptr;
  // The catalogue's table, whose records are the cards; else a cellar's.
  bool catalogue = false;
  // What the table's owner hears of each change made again.
  ruduv::TReplayWatch watch;
  // What ReadLeftJournals read.
  ruduv::TJournalRecovery recovery;
};

// Reads the journals there are; each one that cannot be made again is said
// and set aside (or left where it is when it cannot be read). Returns those
// with changes to offer, in the order given.
std::vector<TLeftJournal> ReadLeftJournals(std::vector<TLeftJournal> journals);

// The one question for `left`; No sets them all aside. True: make them again.
bool AskToReplay(const std::vector<TLeftJournal>& left);

// Makes the changes of each journal again, in order, without asking about
// deletions or running the tables' checks at post (the journal holds what was
// posted), and says which records' changes could not be made.
void ReplayLeftJournals(const std::vector<TLeftJournal>& left);

}  // namespace talvesco
