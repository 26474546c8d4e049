// One writer at a time, as the window lives it. The first window on a
// catalogue takes its file's lock (TRuduvTable::WriteLock); a later one, in
// this process or another, opens the catalogue read-only, says so in its title
// and once in a message naming who has it, refuses every edit and never
// saves. So does a window whose catalogue cannot be locked at all (a folder
// where one cannot write), saying why. A save asks first when another
// program has written the file since the window loaded or saved it.
//
// TMain's part (OpenTable, ShowReadOnly) is defined in write_access.cpp.
#pragma once

#include <exception>
#include <string>

#include "dataset/ruduv_table.h"

namespace talvesco {

// The window's title while it shows its catalogue read-only.
inline constexpr const char* kReadOnlyTitle = "Main - sola lettura[*]";

// The message that a catalogue opened read-only shows once, in Windows-1252:
// who holds it, on which machine, since when; or why it cannot be locked.
std::string ReadOnlyMessage(const ruduv::TLockHolder& holder);
std::string ReadOnlyMessage(const std::exception& lockError);

// The question asked before a save writes over a file that another program
// changed, in Windows-1252.
std::string OverwriteQuestion();

// Whether a save may write `table`'s file: yes when it is still the one the
// table loaded or saved, else the user's answer to OverwriteQuestion.
bool MayOverwrite(const ruduv::TRuduvTable& table);

}  // namespace talvesco
