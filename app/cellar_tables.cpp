/*
 * Describes the cellar's tables, each built once on its first call and then handed out by
 * reference. Table4's description is derived from the lot's by copying it, so a field or column
 * added to the lot reaches Table4 too. CreateMissingCellarTables turns the lot and tasting
 * descriptions into field definitions and writes a new, empty file for each one the folder lacks.
 */
#include "cellar_tables.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "dataset/ruduv_table.h"

namespace talvesco {

// A function-local static: built on the first call, never rebuilt, and the same object for every
// caller.
const TTableDescription& CellarLot() {
  using ruduv::TDataType;
  static const TTableDescription lot{
      .component = "Table2",
      .fields =
          {
              // The card's VINO, of the same type and size.
              {"VINO", TDataType::String, 50, "Vino"},
              // 0 for a wine without a vintage.
              {"ANNATA", TDataType::SmallInt, 0, "Annata"},
              // Millilitres.
              {"FORMATO", TDataType::SmallInt, 0, "Formato"},
              {"QUANTITA", TDataType::SmallInt, 0, "Bottiglie"},
              {"POSIZIONE", TDataType::String, 40, "Posizione"},
              // Euro per bottle.
              {"PREZZO", TDataType::Currency, 0, "Prezzo"},
              {"ACQUISTO", TDataType::Date, 0, "Acquisto"},
              {"FORNITORE", TDataType::String, 50, "Fornitore"},
              // The drinking window, in years.
              {"BERE_DAL", TDataType::SmallInt, 0, "Bere dal"},
              {"BERE_ENTRO", TDataType::SmallInt, 0, "Bere entro"},
              {"ETICHETTA", TDataType::Graphic, 0, "Etichetta"},
              {"NOTE", TDataType::Memo, 0, "Note"},
          },
      // The wine is the card's; the picture and the notes have no column.
      .columns =
          {
              {"ANNATA", 55},
              {"FORMATO", 60},
              {"QUANTITA", 65},
              {"POSIZIONE", 150},
              {"PREZZO", 70},
              {"BERE_DAL", 65},
              {"BERE_ENTRO", 70},
              {"ACQUISTO", 80},
              {"FORNITORE", 150},
          },
      .panel =
          {
              {"LotLabel1", "LotEdit1", "ANNATA"},
              {"LotLabel2", "LotEdit2", "FORMATO"},
              {"LotLabel3", "LotEdit3", "QUANTITA"},
              {"LotLabel4", "LotEdit4", "POSIZIONE"},
              {"LotLabel5", "LotEdit5", "PREZZO"},
              {"LotLabel6", "LotEdit6", "ACQUISTO"},
              {"LotLabel7", "LotEdit7", "FORNITORE"},
              {"LotLabel8", "LotEdit8", "BERE_DAL"},
              {"LotLabel9", "LotEdit9", "BERE_ENTRO"},
          },
      .notes = TLabelledField{"LotLabel10", "LotMemo", "NOTE"},
  };
  return lot;
}

// The tasting has columns and a notes memo but no panel of edits.
const TTableDescription& Tasting() {
  using ruduv::TDataType;
  static const TTableDescription tasting{
      .component = "Table3",
      .fields =
          {
              {"VINO", TDataType::String, 50, "Vino"},
              {"ANNATA", TDataType::SmallInt, 0, "Annata"},
              {"DATA", TDataType::Date, 0, "Data"},
              // 0 to 100; empty when not given.
              {"VOTO", TDataType::SmallInt, 0, "Voto"},
              {"OCCASIONE", TDataType::String, 60, "Occasione"},
              {"NOTE", TDataType::Memo, 0, "Note"},
          },
      .columns =
          {
              {"DATA", 80},
              {"ANNATA", 55},
              {"VOTO", 45},
              {"OCCASIONE", 220},
          },
      .notes = TLabelledField{"TastingLabel", "TastingMemo", "NOTE"},
  };
  return tasting;
}

const TTableDescription& AllLots() {
  // A lambda run once on the first call copies the lot's description and changes only what differs
  // for the table of all lots.
  static const TTableDescription lots = [] {
    TTableDescription all = CellarLot();
    all.component = "Table4";
    // Inserted at the front: Table4 mixes wines, so VINO becomes its first column, whereas
    // Table2's wine is always the current card's.
    all.columns.insert(all.columns.begin(), {"VINO", 200});
    all.findFields = {"VINO", "POSIZIONE", "FORNITORE"};
    all.listFields = {"VINO", "ANNATA"};
    return all;
  }();
  return lots;
}

// Walks both files in turn, so one present file does not stop the other from being written.
bool CreateMissingCellarTables(const std::string& directory, const std::string& password) {
  bool created = false;
  for (const auto& [file, table] :
       {std::pair{kCellarTableFile, &CellarLot()}, std::pair{kTastingsTableFile, &Tasting()}}) {
    // Plain concatenation: `directory` must already end with the separator.
    const std::string path = directory + file;
    // A link that leads nowhere, or a file of another kind, is left to the
    // open to report rather than replaced.
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link counts as present. Any failure to
    // read the status other than absence also gives a type other than not_found, so that file is
    // skipped as well.
    if (std::filesystem::symlink_status(path, error).type() !=
        std::filesystem::file_type::not_found)
      continue;
    ruduv::TFieldDefs definitions;
    // The field definitions come from the same description the window uses, so a new file has the
    // fields the window expects.
    DefineFields(*table, definitions);
    ruduv::TRuduvTable::WriteNewTableFile(path, definitions, password);
    // True once any file was written, even when the other was already there.
    created = true;
  }
  return created;
}

}  // namespace talvesco
