// Reads any bytes as a CSV to import, the way the tool's import and the
// window's "Importa CSV..." do: the reader, the header matched against a table
// of every field type, every value parsed for its field, and the rows appended.
// The outcome is records or an ECsvProblem, never a crash, a hang or a read of
// freed memory. Besides:
//   - the reader gives what a plain reading of the same rules gives, field by
//     field, or fails with the same fault on the same line;
//   - records it reads, written again, read back the same;
//   - a CSV whose check passes appends every row, and the table exported and
//     imported again into an empty table exports the same CSV.
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "csv_import.h"
#include "csv_problem.h"
#include "csv_text.h"
#include "dataset/ruduv_table.h"
#include "fuzz_support.h"
#include "locale/locale.h"
#include "support/csv_pieces.h"
#include "table_csv.h"

namespace {

using namespace ruduv;
using namespace ruduv::csv;
using fuzz::Check;

using Records = std::vector<std::vector<std::string>>;

// The rules of csv_text.h read plainly, one copied field at a time: the
// records, or the fault and its line.
struct PlainReading {
  Records records;
  std::vector<int> lines;
  std::optional<TCsvFault> fault;
  int faultLine = 0;
};

PlainReading ReadPlainly(std::string_view text) {
  PlainReading out;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  size_t i = 0;
  int line = 1;
  const auto lineEnd = [&](size_t at) {
    return at >= text.size() || text[at] == '\n' ||
           (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
  };
  const auto fail = [&](TCsvFault fault, int where) {
    out.fault = fault;
    out.faultLine = where;
  };
  for (;;) {
    while (i < text.size() && lineEnd(i)) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
    }
    if (i >= text.size()) return out;
    const int recordLine = line;
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            fail(TCsvFault::UnclosedQuote, opened);
            return out;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        if (!lineEnd(i) && text[i] != ',') {
          fail(TCsvFault::TextAfterQuote, line);
          return out;
        }
      } else {
        while (!lineEnd(i) && text[i] != ',') {
          if (text[i] == '"') {
            fail(TCsvFault::QuoteInField, line);
            return out;
          }
          field += text[i++];
        }
      }
      record.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    out.records.push_back(std::move(record));
    out.lines.push_back(recordLine);
    if (i < text.size()) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
    }
  }
}

// The records as TCsvReader reads them, each field copied once its record is
// whole (the views must hold until the next record), or the fault.
PlainReading ReadWith(TCsvReader&& reader) {
  PlainReading out;
  CsvRecord record;
  try {
    size_t position = 0;
    while (reader.Next(record)) {
      Check(reader.Position() > position && reader.Position() <= reader.Size(), "position");
      position = reader.Position();
      Check(!record.fields.empty(), "a record without fields");
      out.records.emplace_back(record.fields.begin(), record.fields.end());
      out.lines.push_back(record.line);
    }
    Check(reader.Position() == reader.Size(), "a position short of the end");
  } catch (const ECsvProblem& e) {
    out.fault = e.Problem().fault;
    out.faultLine = e.Problem().line;
    Check(e.what()[0] != '\0', "an empty message");
  }
  return out;
}

PlainReading ReadWithReader(std::string_view text) {
  return ReadWith(TCsvReader(text));
}

void CheckTheReader(std::string_view text) {
  const PlainReading plain = ReadPlainly(text);
  const PlainReading read = ReadWithReader(text);
  Check(read.fault == plain.fault, "fault");
  Check(read.faultLine == plain.faultLine, "fault line");
  Check(read.records == plain.records, "records");
  Check(read.lines == plain.lines, "record lines");
  // The buffer as small as it goes, and a little larger.
  for (const size_t piece : {size_t{4}, size_t{4} + text.size() % 13}) {
    TCsvPieces pieces(text);
    const PlainReading streamed = ReadWith(TCsvReader(pieces, piece));
    Check(streamed.fault == read.fault && streamed.faultLine == read.faultLine,
          "a fault read in pieces");
    Check(streamed.records == read.records && streamed.lines == read.lines,
          "records read in pieces");
  }
  if (read.fault) return;
  // Written again and read back: the same records, but for a record of one
  // empty field, which is written as an empty line, and that is no record.
  // The text starts with a byte order mark, which the reader skips, so that
  // a first field that starts with one keeps it.
  Records kept;
  std::ostringstream written;
  written << "\xEF\xBB\xBF";
  for (const auto& record : read.records) {
    if (record.size() == 1 && record[0].empty()) continue;
    WriteCsvRecord(written, record);
    kept.push_back(record);
  }
  const PlainReading again = ReadWithReader(written.str());
  Check(!again.fault, "written records do not read");
  Check(again.records == kept, "written records read back otherwise");
}

// A table of every field type, empty and open, as the window's and the tool's
// tables are.
std::unique_ptr<TRuduvTable> EveryTypeTable() {
  auto table = std::make_unique<TRuduvTable>("Table1");
  const struct {
    const char* name;
    TDataType type;
    int size;
  } fields[] = {
      {"Nome", TDataType::String, 9},    {"Note", TDataType::String, 40},
      {"Qta", TDataType::SmallInt, 0},   {"Num", TDataType::Integer, 0},
      {"Ok", TDataType::Boolean, 0},     {"Prezzo", TDataType::Float, 0},
      {"Costo", TDataType::Currency, 0}, {"Giorno", TDataType::Date, 0},
      {"Ora", TDataType::Time, 0},       {"Quando", TDataType::DateTime, 0},
      {"Id", TDataType::AutoInc, 0},     {"Dati", TDataType::Blob, 0},
      {"Testo", TDataType::Memo, 0},     {"Formato", TDataType::FmtMemo, 0},
      {"Foto", TDataType::Graphic, 0},
  };
  for (const auto& field : fields) table->FieldDefs().Add(field.name, field.type, field.size);
  table->Open();
  return table;
}

// Imports `text` into `table`, in place or read in pieces: the number of
// rows appended, or none when the CSV was refused (with the problem's text in
// `refusal`).
std::optional<int> Import(std::string_view text, TRuduvTable& table, bool inPieces = false,
                          std::string* refusal = nullptr) {
  TCsvPieces pieces(text);
  std::optional<TCsvImport> import;
  try {
    if (inPieces)
      import.emplace(pieces);
    else
      import.emplace(text);
    import->Check(table);
  } catch (const ECsvProblem& e) {
    Check(e.what()[0] != '\0', "an empty message");
    Check(e.Problem().line >= 0 && e.Problem().column >= 0, "a place before the start");
    if (refusal != nullptr) *refusal = e.what();
    return std::nullopt;
  }
  const int before = table.RecordCount();
  import->Append();  // a checked CSV appends every row
  Check(table.RecordCount() == before + import->RowCount(), "rows appended");
  return import->RowCount();
}

std::string Exported(const TRuduvTable& table) {
  std::ostringstream out;
  WriteTableCsv(table, out);
  return out.str();
}

void CheckTheImport(std::string_view text) {
  const std::unique_ptr<TRuduvTable> table = EveryTypeTable();
  std::string refusal;
  const std::optional<int> rows = Import(text, *table, false, &refusal);
  const std::unique_ptr<TRuduvTable> inPieces = EveryTypeTable();
  std::string refusalInPieces;
  Check(Import(text, *inPieces, true, &refusalInPieces) == rows, "imported otherwise in pieces");
  Check(refusalInPieces == refusal, "refused otherwise in pieces");
  if (!rows) return;
  const std::string exported = Exported(*table);
  Check(Exported(*inPieces) == exported, "imported in pieces, exports otherwise");
  const std::unique_ptr<TRuduvTable> again = EveryTypeTable();
  Check(Import(exported, *again) == rows, "the export does not import");
  Check(Exported(*again) == exported, "the export imports otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCurrentLocale(TLocale::Create("it_IT"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckTheReader(text);
  CheckTheImport(text);
  return 0;
}
