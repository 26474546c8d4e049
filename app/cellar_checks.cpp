/*
 * Checks a lot's vintage, bottle count, price and drinking window, and a tasting's vote, against
 * fixed bounds. The first value out of bounds throws ERefusedValue, which ends the check, so one
 * call reports at most one field. The message shows the field's label from the table description,
 * while the exception keeps the field's name.
 */
#include "cellar_checks.h"

#include <QString>

#include "cellar_tables.h"

namespace talvesco {
namespace {

// The earliest vintage accepted; the latest moves with `thisYear`, so a lot may already carry next
// year's vintage.
constexpr int kFirstVintage = 1800;
constexpr int kHighestVote = 100;

// Reads the field as an integer, narrowed to int.
int Number(ruduv::TDataSet& dataSet, const char* field) {
  return static_cast<int>(dataSet.FieldByName(field).AsInteger());
}

// The message reads "label: why". The first argument keeps the field's name itself, not its label,
// so the window can find the field.
[[noreturn]] void Refuse(const TTableDescription& table, const char* field, const QString& why) {
  throw ERefusedValue(field, QString("%1: %2").arg(table.Label(field), why).toStdString());
}

}  // namespace

void CheckLot(ruduv::TDataSet& lot, int thisYear) {
  const TTableDescription& described = CellarLot();
  const int vintage = Number(lot, "ANNATA");
  // 0 passes as no vintage; any other value below 1800 or past thisYear + 1 is refused.
  if (vintage != 0 && (vintage < kFirstVintage || vintage > thisYear + 1))
    Refuse(described, "ANNATA",
           QString("%1 non è un'annata possibile: va da %2 a %3, o 0 per un vino senza annata.")
               .arg(vintage)
               .arg(kFirstVintage)
               .arg(thisYear + 1));
  const int bottles = Number(lot, "QUANTITA");
  if (bottles < 0)
    Refuse(described, "QUANTITA",
           QString("le bottiglie non possono essere meno di 0 (%1).").arg(bottles));
  if (lot.FieldByName("PREZZO").AsFloat() < 0)
    Refuse(described, "PREZZO", "il prezzo non può essere negativo.");
  const int from = Number(lot, "BERE_DAL");
  const int until = Number(lot, "BERE_ENTRO");
  // A 0 on either side means that end is not given, so only a window with both ends can be out of
  // order: from 10 and until 8 is refused, while from 10 and until 0 passes.
  if (from != 0 && until != 0 && until < from)
    Refuse(described, "BERE_ENTRO",
           QString("%1 viene prima di «%2» (%3).")
               .arg(until)
               .arg(described.Label("BERE_DAL"))
               .arg(from));
}

void CheckTasting(ruduv::TDataSet& tasting) {
  const int vote = Number(tasting, "VOTO");
  // Both ends are inclusive: 0 and 100 pass, -1 and 101 are refused.
  if (vote < 0 || vote > kHighestVote)
    Refuse(Tasting(), "VOTO",
           QString("%1 non è un voto possibile: va da 0 a %2, o resta vuoto.")
               .arg(vote)
               .arg(kHighestVote));
}

}  // namespace talvesco
