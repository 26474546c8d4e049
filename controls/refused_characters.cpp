/*
 * Keeps from a text only the characters that CodePointToCp1252 can turn into a Windows-1252 byte,
 * and tells the user of the rest. TCp1252Validator runs StorablePart on every change of its line
 * edit; when characters are refused, SayRefused beeps and shows RefusalText as a tooltip under the
 * control, and the validator either keeps the storable part or rejects the change.
 */
#include "refused_characters.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include "locale/cp1252.h"

namespace talvesco {
namespace {

// A pasted page of another script names a few characters, not all.
constexpr int kNamedAtMost = 3;

bool HasForm(char32_t codePoint) {
  uint8_t byte = 0;
  return ruduv::CodePointToCp1252(codePoint, byte);
}

QString Named(char32_t codePoint) {
  // The hex is padded to four digits: U+3A9 shows as U+03A9.
  const QString hex = QString::number(static_cast<uint>(codePoint), 16).toUpper();
  return QString::fromUtf8("«%1» (U+%2)")
      .arg(QString::fromUcs4(&codePoint, 1), hex.rightJustified(4, QLatin1Char('0')));
}

}  // namespace

QString StorablePart(const QString& text, QString& refused, int* position) {
  QString kept;
  kept.reserve(text.size());
  const int cursor = position != nullptr ? *position : 0;
  int keptBeforeCursor = 0;
  // The text is walked by code point, so a character outside the Basic Multilingual Plane is kept
  // or refused whole, as its two UTF-16 units. The cursor counts the kept units before it: "aΩb"
  // with the cursor at 3 gives "ab" and position 2.
  for (qsizetype i = 0; i < text.size();) {
    const char32_t codePoint = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                   ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                   : text.at(i).unicode();
    const qsizetype length = QChar::requiresSurrogates(codePoint) ? 2 : 1;
    const QStringView character = QStringView(text).mid(i, length);
    if (HasForm(codePoint)) {
      kept.append(character);
      if (i < cursor) keptBeforeCursor += static_cast<int>(length);
    } else if (!refused.contains(character)) {
      refused.append(character);
    }
    i += length;
  }
  if (position != nullptr) *position = keptBeforeCursor;
  return kept;
}

QString RefusalText(const QString& refused) {
  const QList<uint> codePoints = refused.toUcs4();
  QStringList names;
  for (qsizetype i = 0; i < codePoints.size() && i < kNamedAtMost; ++i)
    names << Named(codePoints[i]);
  // Singular or plural by the number of refused code points; past three, only the first three are
  // named and " e altri" follows.
  QString text = codePoints.size() == 1 ? QString::fromUtf8("Carattere non ammesso nel catalogo: ")
                                        : QString::fromUtf8("Caratteri non ammessi nel catalogo: ");
  text += names.join(QLatin1String(", "));
  if (codePoints.size() > kNamedAtMost) text += QString::fromUtf8(" e altri");
  return text;
}

void SayRefused(QWidget& where, const QString& refused) {
  QApplication::beep();
  const auto* edit = qobject_cast<const QLineEdit*>(&where);
  const bool hidden = edit != nullptr && edit->echoMode() != QLineEdit::Normal;
  const QString text =
      hidden ? QString::fromUtf8("Carattere non ammesso nel catalogo") : RefusalText(refused);
  QToolTip::showText(where.mapToGlobal(QPoint(0, where.height())), text, &where);
}

TCp1252Validator::TCp1252Validator(QLineEdit& edit)
    : QValidator(&edit), edit_(edit), before_(edit.text()) {
  // before_ follows each change the edit accepts, so in validate it holds the text as it was
  // before the change being checked.
  connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State TCp1252Validator::validate(QString& input, int& position) const {
  QString refused;
  int kept = position;
  QString storable = StorablePart(input, refused, &kept);
  if (refused.isEmpty()) return Acceptable;
  SayRefused(edit_, refused);
  // Nothing else came in: the edit undoes the change, and nobody hears of it.
  if (storable == before_) return Invalid;
  // Otherwise the input becomes its storable part and the cursor moves with it: with "ab" before,
  // pasting "xΩ" at the end gives "abx", accepted, with the cursor at 3.
  input = std::move(storable);
  position = kept;
  return Acceptable;
}

}  // namespace talvesco
