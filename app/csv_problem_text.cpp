/*
 * Turns a CSV import problem into one Italian sentence, choosing the prefix by the fault's kind.
 * Faults in the file's quoting or in a row's count of values get the line alone, as "riga 4: ".
 * Header and value faults get the line, the column number and the column's name. Faults of the
 * whole file (its encoding, a change while it was read, no header) get no prefix. CsvProblemText
 * handles the faults of the file and of its header itself and passes every other fault to
 * ValueReason, which also quotes the offending value in «» guillemets.
 */
#include "csv_problem_text.h"

namespace talvesco {
namespace {

using ruduv::csv::TCsvFault;
using ruduv::csv::TCsvProblem;

// The std::string is taken as UTF-8 by QString::fromStdString, so accented values keep their
// letters inside the guillemets.
QString Quoted(const std::string& utf8) {
  return QString::fromUtf8("«%1»").arg(QString::fromStdString(utf8));
}

// What is wrong with a value.
QString ValueReason(const TCsvProblem& p) {
  // Reached only from CsvProblemText's default branch, so a fault that neither switch names falls
  // to this switch's default text about the field's type.
  switch (p.fault) {
    case TCsvFault::NotWholeNumber:
      return QString::fromUtf8("%1 non è un numero intero").arg(Quoted(p.value));
    case TCsvFault::OutOfRange:
      // The value and both bounds are filled in order, e.g. value "200", low 0, high 100 gives
      // "«200» è fuori dall'intervallo da 0 a 100".
      return QString::fromUtf8("%1 è fuori dall'intervallo da %2 a %3")
          .arg(Quoted(p.value))
          .arg(p.low)
          .arg(p.high);
    case TCsvFault::NotBoolean:
      return QString::fromUtf8("%1 non è true né false").arg(Quoted(p.value));
    case TCsvFault::NotNumber:
      return QString::fromUtf8("%1 non è un numero").arg(Quoted(p.value));
    case TCsvFault::NotDate:
      return QString::fromUtf8("%1 non è una data (AAAA-MM-GG)").arg(Quoted(p.value));
    case TCsvFault::NotTime:
      return QString::fromUtf8("%1 non è un orario (OO:MM:SS.mmm)").arg(Quoted(p.value));
    case TCsvFault::NotDateTime:
      return QString::fromUtf8("%1 non è una data con orario (AAAA-MM-GGTOO:MM:SS.mmm)")
          .arg(Quoted(p.value));
    case TCsvFault::BadCharacter:
      return QString::fromUtf8(
                 "il carattere al byte %1 non è UTF-8 valido o non esiste in Windows-1252")
          .arg(p.byte);
    case TCsvFault::NulCharacter:
      return QString::fromUtf8("il testo contiene un carattere NUL");
    case TCsvFault::TooLong:
      // A limit of 1 is worded without the article; any other limit, e.g. 50, gives "il testo
      // supera i 50 caratteri".
      return p.limit == 1 ? QString::fromUtf8("il testo supera 1 carattere")
                          : QString::fromUtf8("il testo supera i %1 caratteri").arg(p.limit);
    case TCsvFault::NotBase64:
      return QString::fromUtf8("il valore non è in base64");
    default:
      return QString::fromUtf8("il tipo del campo non ammette valori");
  }
}

}  // namespace

QString CsvProblemText(const TCsvProblem& p) {
  const QString line = QString::fromUtf8("riga %1: ").arg(p.line);
  const QString column = QString::fromUtf8("riga %1, colonna %2 (%3): ")
                             .arg(p.line)
                             .arg(p.column)
                             .arg(QString::fromStdString(p.columnName));
  switch (p.fault) {
    case TCsvFault::UnclosedQuote:
      return line + QString::fromUtf8("un campo tra virgolette non è chiuso");
    case TCsvFault::QuoteInField:
      return line + QString::fromUtf8("virgolette dentro un campo che non è tra virgolette");
    case TCsvFault::TextAfterQuote:
      return line + QString::fromUtf8("un campo tra virgolette prosegue dopo la loro chiusura");
    // The whole file's encoding is at fault, so no line is named; bigEndian picks the byte order
    // that the message reports.
    case TCsvFault::Utf16:
      return QString::fromUtf8(
                 "il file è in UTF-16 (%1), non in UTF-8: salvarlo in UTF-8 e "
                 "importarlo di nuovo")
          .arg(p.bigEndian ? "big-endian" : "little-endian");
    case TCsvFault::Changed:
      return QString::fromUtf8("il file è cambiato mentre veniva letto");
    case TCsvFault::NoHeader:
      return QString::fromUtf8("il file è vuoto: manca la riga d'intestazione");
    case TCsvFault::UnknownColumn:
      return column + QString::fromUtf8("la tabella non ha un campo con questo nome");
    case TCsvFault::DuplicateColumn:
      return column + QString::fromUtf8("la colonna compare due volte");
    case TCsvFault::ValueCount:
      return line +
             (p.values == 1 ? QString::fromUtf8("1 valore")
                            : QString::fromUtf8("%1 valori").arg(p.values)) +
             (p.columns == 1 ? QString::fromUtf8(" per 1 colonna")
                             : QString::fromUtf8(" per %1 colonne").arg(p.columns));
    default:
      // Every remaining fault belongs to a single value, so it takes the column prefix and
      // ValueReason's words.
      return column + ValueReason(p);
  }
}

}  // namespace talvesco
