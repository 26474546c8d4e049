// Typing as the user does, any character: QTest's key clicks know only ASCII,
// so the others come as key events that carry their text.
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

// A line feed is the Return key.
inline void TypeLines(QWidget* widget, const QString& text) {
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(widget, Qt::Key_Return);
    TypeText(widget, lines[i]);
  }
}

}  // namespace talvesco::testing
