// What the widget tests share: a small wine table open behind a data source
// (accented names, a euro sign, Windows-1252 byte 0x80, and memo lines ending
// in CR LF as the catalogue's), and a log of the errors the controls hand to
// the application's error handler.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "error_handler.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"
#include "text_convert.h"

namespace talvesco::testing {

using ruduv::Variant;
using ruduv::testing::TestTable;

// N, VINO, PROVINCIA, GRADI, NOTE.
inline std::vector<std::vector<Variant>> WineRows() {
  return {
      {1, Variant("Barolo"), Variant("Cuneo"), 14.0, Variant("Rosso corposo.\r\nPrezzo: 40 \x80")},
      {2, Variant("Bianco di Custoza"), Variant("Verona"), 12.0, Variant("")},
      {3, Variant("Rosso Conero"), Variant("Ancona"), 13.5, Variant("Da uve Montepulciano.")},
      {4, Variant("M\xFCller Thurgau"), Variant("Bolzano"), 11.5, Variant("")},
      {5, Variant("Ros\xE9 del Salento"), Variant("Lecce"), 12.5, Variant("")},
      {6, Variant("Vino Nobile di Montepulciano"), Variant("Siena"), 13.0, Variant("")},
      {7, Variant(""), Variant("Trapani"), 15.0, Variant("")},
      {8, Variant("Rosso di Montalcino"), Variant("Siena"), 13.5, Variant("")}};
}

class WineTable {
 public:
  explicit WineTable(std::vector<std::vector<Variant>> rows = WineRows())
      : table("Table1", ruduv::testing::TableStream({{"N", ruduv::TDataType::Integer},
                                                     {"VINO", ruduv::TDataType::String, 50},
                                                     {"PROVINCIA", ruduv::TDataType::String, 20},
                                                     {"GRADI", ruduv::TDataType::Float},
                                                     {"NOTE", ruduv::TDataType::Memo}},
                                                    rows)) {
    source.setDataSet(&table);
    table.Open();
  }

  // The field's value in the current record, as the table holds it.
  std::string Value(const char* field) const { return table.FieldByName(field).AsString(); }
  int Id() const { return static_cast<int>(table.FieldByName("N").AsInteger()); }
  // The N of every visible record, in order; the current record stays.
  std::vector<int> Ids() {
    std::vector<int> ids;
    const ruduv::TBookmark current = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next()) ids.push_back(Id());
    table.GotoBookmark(current);
    return ids;
  }

  ruduv::testing::ScopedLocale locale{"it_IT"};
  TestTable table;
  ruduv::TDataSource source{"DataSource1"};
};

// Collects the errors the controls report, in place of the error box.
class ErrorLog {
 public:
  ErrorLog() {
    SetErrorHandler([this](const std::exception& error) { messages << ErrorText(error); });
  }
  ~ErrorLog() { SetErrorHandler({}); }
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  QStringList messages;
};

}  // namespace talvesco::testing
