/*
 * Describes the wine card once and returns that same description on every call. It lists the
 * eleven fields with their types, sizes and captions, and the grid's columns. It also lists the
 * detail panel's label, edit and field triples, the notes memo, the fields the find box offers,
 * and the two fields that name a card in a list.
 */
#include "wine_card.h"

namespace talvesco {

// The description is a function-local static, so it is built on the first call only and every
// caller then shares one object that lasts until the program ends.
const TTableDescription& WineCard() {
  using ruduv::TDataType;
  // The columns list ten of the eleven fields, all but NOZIONI. FLAG leaves its width empty and is
  // centred, while every other column gives a width. findFields repeats the nine panel fields in
  // the panel's order, so changing one list without the other makes the find box and the panel
  // disagree.
  static const TTableDescription card{
      .component = "Table1",
      // In the order the window declares them.
      .fields =
          {
              {"VINO", TDataType::String, 50, "Vino"},
              {"TIPOLOGIA", TDataType::String, 100, "Esame visivo"},
              {"FLAG", TDataType::String, 3, "*"},
              {"NOZIONI", TDataType::Memo, 0, "Note"},
              {"VITIGNO", TDataType::String, 100, "Vitigno"},
              {"PROVINCIA", TDataType::String, 100, "Provincia"},
              {"ANNI_DI_IN", TDataType::String, 100, "Invecchiamento"},
              {"PROFUMO", TDataType::String, 100, "Esame olfattivo"},
              {"SAPORE", TDataType::String, 100, "Esame gustativo"},
              {"TENORE_ALC", TDataType::String, 80, "Tenore alcoolico"},
              {"TEMPERATUR", TDataType::String, 80, "Temperatura di servizio"},
          },
      // The notes have no column.
      .columns =
          {
              {"VINO", 180},
              {"VITIGNO", 180},
              {"FLAG", {}, Qt::AlignHCenter},
              {"PROVINCIA", 100},
              {"TIPOLOGIA", 200},
              {"PROFUMO", 200},
              {"SAPORE", 200},
              {"TENORE_ALC", 150},
              {"ANNI_DI_IN", 150},
              {"TEMPERATUR", 150},
          },
      // FLAG has no box: it is edited in the grid.
      .panel =
          {
              {"Label1", "DBEdit1", "VINO"},
              {"Label4", "DBEdit3", "VITIGNO"},
              {"Label5", "DBEdit4", "PROVINCIA"},
              {"Label2", "DBEdit2", "TIPOLOGIA"},
              {"Label7", "DBEdit6", "PROFUMO"},
              {"Label8", "DBEdit7", "SAPORE"},
              {"Label9", "DBEdit8", "TENORE_ALC"},
              {"Label10", "DBEdit9", "TEMPERATUR"},
              {"Label6", "DBEdit5", "ANNI_DI_IN"},
          },
      .notes = TLabelledField{"Label3", "DBMemo1", "NOZIONI"},
      // The panel's fields, in its order.
      .findFields = {"VINO", "VITIGNO", "PROVINCIA", "TIPOLOGIA", "PROFUMO", "SAPORE", "TENORE_ALC",
                     "TEMPERATUR", "ANNI_DI_IN"},
      .listFields = {"VINO", "VITIGNO"},
  };
  return card;
}

}  // namespace talvesco
