// Where the window asks the user for a file to write or to read: Qt's file
// dialogs, or whatever a test installs to answer in their place.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace talvesco {

enum class TFileAccess { Read, Write };

// Asks for a file: `caption` is the dialog's title, `suggested` the path it
// starts from, `filter` Qt's name filter ("File CSV (*.csv)"). Empty when the
// user cancelled.
using TFileChooser = std::function<QString(QWidget* parent, TFileAccess access,
                                           const QString& caption, const QString& suggested,
                                           const QString& filter)>;

QString ChooseFile(QWidget* parent, TFileAccess access, const QString& caption,
                   const QString& suggested, const QString& filter);
// Installs `chooser`; an empty one restores Qt's dialogs.
void SetFileChooser(TFileChooser chooser);

}  // namespace talvesco
