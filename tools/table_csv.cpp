/*
 * Writes a dataset's visible records as CSV: a header of the field names in UTF-8, then one row
 * per visible record with each value's printed text. It returns the visible count.
 */
#include "table_csv.h"

#include "csv.h"
#include "locale/cp1252.h"
#include "value_text.h"

namespace ruduv::tool {

int WriteTableCsv(const VEziviRavazez& dataset, std::ostream& out) {
  const TRuduvCursor& store = *dataset.Store();
  std::vector<std::string> row;
  for (int i = 0; i < store.FieldCount(); ++i) row.push_back(Cp1252ToUtf8(store.FieldAt(i)->name));
  WriteCsvRecord(out, row);
  for (const TRecordEntry* entry : dataset.VisibleList()) {
    row.clear();
    for (int i = 0; i < store.FieldCount(); ++i)
      row.push_back(PrintValue(*store.FieldAt(i), entry->data).text);
    WriteCsvRecord(out, row);
  }
  return static_cast<int>(dataset.VisibleList().size());
}

}  // namespace ruduv::tool
