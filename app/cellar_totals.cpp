/*
 * Sums the lots, bottles and purchase value of a dataset's records in one pass, then renders those
 * totals as an Italian sentence with Italian digit grouping and a two-decimal euro amount.
 */
#include "cellar_totals.h"

#include <QLocale>

namespace talvesco {

TCellarTotals CountCellarTotals(ruduv::TDataSet& lots) {
  TCellarTotals totals;
  // An inactive dataset gives all-zero totals, which read "0 lotti, 0 bottiglie, valore d'acquisto
  // 0,00 €".
  if (!lots.Active()) return totals;
  const ruduv::TField& quantity = lots.FieldByName("QUANTITA");
  const ruduv::TField& price = lots.FieldByName("PREZZO");
  const int count = lots.RecordCount();
  for (int recNo = 1; recNo <= count; ++recNo) {
    ruduv::TDataSet::TRowView row(lots, recNo);
    if (!row.Valid()) continue;
    // The fields' native forms: a SmallInt's two bytes, a Currency's double.
    int16_t bottles = 0;
    double each = 0;
    if (!quantity.GetData(&bottles)) bottles = 0;
    if (!price.GetData(&each)) each = 0;
    ++totals.lots;
    totals.bottles += bottles;
    // Adds each lot's bottles times its unit price: 6 bottles at 12.50 add 75.00, and a negative
    // quantity subtracts.
    totals.value += bottles * each;
  }
  return totals;
}

QString CellarTotalsText(const TCellarTotals& totals) {
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  return QString::fromUtf8("%1 %2, %3 %4, valore d'acquisto %5 €")
      .arg(italian.toString(totals.lots), totals.lots == 1 ? "lotto" : "lotti",
           italian.toString(totals.bottles), totals.bottles == 1 ? "bottiglia" : "bottiglie",
           italian.toString(totals.value, 'f', 2));
}

}  // namespace talvesco
