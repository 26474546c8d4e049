#include "db_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "alt_keys.h"
#include "refused_characters.h"
#include "text_convert.h"

namespace talvesco {
namespace {

// QLineEdit's own limit, for fields without a length of their own.
constexpr int kNoMaxLength = 32767;

Qt::Alignment AlignmentOf(ruduv::TAlignment alignment) {
  switch (alignment) {
    case ruduv::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case ruduv::taCenter:
      return Qt::AlignCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

TDBEdit::TDBEdit(QWidget* parent) : TFieldControl(parent) {
  setValidator(new TCp1252Validator(*this));
  connect(this, &QLineEdit::textEdited, this, [this] { editor_.UserChanged(); });
}

void TDBEdit::ShowField(const ruduv::TField* field) {
  const bool textField =
      field != nullptr && field->DataType() == ruduv::TDataType::String && field->Size() > 0;
  // Setting the length sets the text again, which puts the cursor at its end.
  const int length = textField ? field->Size() : kNoMaxLength;
  if (length != maxLength()) setMaxLength(length);
  setAlignment(AlignmentOf(field != nullptr ? field->Alignment() : ruduv::taLeftJustify));
  const QString shown =
      field == nullptr ? QString()
                       : ToQString(hasFocus() && editor_.CanModify() ? field->Text()
                                                                     : field->DisplayText());
  if (shown == text()) return;
  setText(shown);
  // A long text shows its start until the user goes into it.
  if (!hasFocus()) setCursorPosition(0);
}

void TDBEdit::focusInEvent(QFocusEvent* event) {
  TFieldControl::focusInEvent(event);
  // A click puts the cursor where it points, Tab selects the whole text.
  if (event->reason() == Qt::OtherFocusReason && !hasSelectedText()) end(false);
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
  if (IsAltCommandKey(*event)) {
    event->ignore();
    return;
  }
  if (event->key() == Qt::Key_Escape && editor_.EscapePressed()) {
    selectAll();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace talvesco
