// "Esporta CSV..." and "Importa CSV...": the cards as CSV, written exactly as
// the ruduv tool's export writes them and read exactly as its import reads
// them, with the same checks (ruduv_csv).
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "dataset/ruduv_table.h"

class QWidget;

namespace talvesco {

class TTableProgress;

// Asks for a file (in `folder`, "vini.csv" suggested) and writes into it, replacing
// it safely, every field of the cards the grid shows: the table's visible list,
// in its order and through its filter. An edit in progress is posted first, so
// that the file holds what the grid shows. `progress` shows the writing of a
// large file.
void ExportCardsCsv(QWidget* parent, ruduv::TRuduvTable& table, const std::string& folder,
                    TTableProgress& progress);

// The same for any table's shown records (the lots of a cellar window):
// `suggested` is the file name offered, and `file` the table whose file is
// refused as the CSV's (a clone's source).
void ExportShownCsv(QWidget* parent, ruduv::TRuduvTable& shown, const ruduv::TRuduvTable& file,
                    const QString& suggested, const std::string& folder, TTableProgress& progress);

// Asks for a CSV file (in `folder`) and appends its rows to `table` as new
// cards, not saved: every row is checked first, and a bad one is reported with
// its line and column while nothing is appended. The first new card becomes
// the current one. `progress` shows the reading and the appending of a large
// file; `eachPercent`, when given, is called as each percent of the cards
// has been appended.
void ImportCardsCsv(QWidget* parent, ruduv::TRuduvTable& table, const std::string& folder,
                    TTableProgress& progress, const std::function<void()>& eachPercent = {});

}  // namespace talvesco
