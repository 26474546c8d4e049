/*
 * Connects the field data link to a widget: when the link's data or active state changes the
 * widget is refilled from the field, and when the link asks for the data the widget's text is
 * written into the field. The widget's events come in through UserChanged, FocusEntered, FocusLeft
 * and EscapePressed, and each runs its link calls under Guarded. Two flags keep text changes that
 * the user did not make from counting as edits: showing_ covers the editor's own refills, and
 * startingEdit_ covers the reload that Edit causes.
 */
#include "field_editor.h"

#include <QApplication>
#include <QTimer>

#include "base/errors.h"
#include "error_handler.h"
#include "text_convert.h"

namespace talvesco {
namespace {

constexpr const char* kNotStorable = "The text holds characters that the table cannot store";

}  // namespace

TFieldEditor::TFieldEditor(QWidget& widget, TView& view)
    : widget_(widget), view_(view), name_(widget) {
  link_.setControl(&name_);
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnActiveChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] { WriteField(); };
  link_.OnFocus = [this] { widget_.setFocus(); };
}

void TFieldEditor::setDataSource(ruduv::TDataSource* source) {
  if (source == link_.DataSource()) return;
  link_.setDataSource(source);
  ShowField();
}

QString TFieldEditor::DataField() const {
  return ToQString(link_.FieldName());
}

void TFieldEditor::setDataField(const QString& name) {
  link_.setFieldName(ToCp1252(name));
}

void TFieldEditor::ShowField() {
  // A reload that happens while UserChanged is inside link_.Edit() would overwrite the text the
  // user has just typed, so it is skipped.
  if (startingEdit_) return;
  showing_ = true;
  try {
    view_.ShowField(link_.Field());
  } catch (...) {
    // The flag is cleared on the error path as well; if it stayed set, UserChanged would ignore
    // every later change.
    showing_ = false;
    throw;
  }
  showing_ = false;
  view_.ShowReadOnly(!link_.CanModify());
}

void TFieldEditor::WriteField() {
  std::string text;
  // When the text cannot be converted, an error naming the control is raised before setAsString,
  // so the field keeps its old value.
  if (!FromQString(view_.TextToStore(), text)) ruduv::RaiseError(name_.Name(), kNotStorable);
  link_.Field()->setAsString(text);
}

void TFieldEditor::UserChanged() {
  if (showing_) return;
  bool editing = false;
  startingEdit_ = true;
  // The handler has already reported an error, so raised tells that case apart from a plain
  // refusal, and only the refusal beeps.
  const bool raised = !Guarded([&] { editing = link_.Edit(); });
  startingEdit_ = false;
  if (editing) {
    link_.Modified();
    return;
  }
  if (!raised) QApplication::beep();
  // Reset reloads the field's value, which wipes out the user's change.
  Guarded([&] { link_.Reset(); });
}

void TFieldEditor::FocusEntered() {
  // A change that is still pending is not replaced when the focus comes back.
  if (!link_.IsModified()) Guarded([&] { ShowField(); });
}

void TFieldEditor::FocusLeft(Qt::FocusReason reason) {
  // A menu or another window takes the focus for a while: nothing is written.
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
  if (!Guarded([&] { link_.UpdateRecord(); })) {
    // The field refused the text: the user mends it here. The focus moves
    // back once the change of focus under way is over.
    QTimer::singleShot(0, &widget_, [widget = &widget_] { widget->setFocus(); });
    return;
  }
  // Once the write succeeds, the widget shows the value as the field stored it.
  Guarded([&] { ShowField(); });
}

bool TFieldEditor::EscapePressed() {
  // False lets the widget treat Esc as it normally would.
  if (!link_.IsModified()) return false;
  Guarded([&] { link_.Reset(); });
  return true;
}

}  // namespace talvesco
