// Typing as a user types: QTest::keyClicks knows only ASCII, so each other
// character goes as a key event carrying its text, as a keyboard layout that
// has it would send it.
#pragma once

#include <QString>
#include <QWidget>
#include <QtTest>

namespace talvesco::testing {

inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

}  // namespace talvesco::testing
