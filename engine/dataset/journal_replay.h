// Bringing back the unsaved changes of a journal (change_journal.h) on the
// table as its file holds them, just opened, through the dataset operations
// a user's edit goes through (VEziviRavazez::ApplyChange): the changes come
// back unsaved, with their statuses, and can be saved or taken back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/ezivi_ravazez.h"
#include "dataset/journal_entry.h"
#include "format/journal_file.h"

namespace ruduv {

struct TJournalRecovery {
  // The version of the table file the journal was written against, and
  // whether the file is another one now.
  TTableVersion table;
  bool otherVersion = false;
  // The changes to make again, in order: the entries that change records, and
  // last the edit in progress when no later entry ended it.
  std::vector<TJournalEntry> changes;
  // Entries at the end that could not be read (format/journal_file.h).
  int unreadable = 0;
};

// Reads the journal at `path` for `table`, open on the table file `tablePath`
// with its password. Every entry is read before anything is made again, so a
// journal that is damaged anywhere but at its end is never applied in part:
// EJournalError for a file that is not a journal of this table's fields, or
// is damaged; std::system_error naming a file that cannot be read.
TJournalRecovery ReadChangeJournal(const std::string& path, VEziviRavazez& table,
                                   const std::string& tablePath);

struct TReplayOutcome {
  int applied = 0;
  // The cards whose changes could not be made again (no longer in the table
  // file, or refused by the table): each once, as the text of the field
  // named `labelField` in their values, in the order met.
  std::vector<std::string> missing;
};

// What the table's owner hears of each change made again, to follow it
// where the table's events do not tell (a take-back, a restore): `atRecord`
// once the record of an edit, a deletion or a take-back is current, before it
// changes; `made` once the change is made. An exception from `atRecord`
// leaves the change not made; one from `made` ends the replay.
struct TReplayWatch {
  std::function<void(const TLoggedChange&)> atRecord;
  std::function<void(const TLoggedChange&)> made;
};

// Makes the changes of `recovery` again on `table`. A record of the file is
// the one at its place when its values there are those the journal names,
// else the first other record with those values.
TReplayOutcome ReplayJournal(const TJournalRecovery& recovery, VEziviRavazez& table,
                             std::string_view labelField, const TReplayWatch& watch = {});

// Sets the journal at `path` aside, never deleting it: renamed with the date
// and time of its last change, "dir/.vini.d.journal.2026-12-13_15.42.07"
// (and "-2", "-3"... when that name is taken). Returns the new path;
// std::system_error naming `path` when it cannot be renamed.
std::string SetJournalAside(const std::string& path);

}  // namespace ruduv
