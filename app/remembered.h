// What the program remembers between starts (QSettings, under the names that
// PrepareApplication gives: ~/.config/talvesco/Talvesco.conf): the places of
// its windows, the find box's column and its choice about accents, and the
// catalogues last opened. Each is read where it is used and written as soon
// as it changes, so a window killed later keeps what it had.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;

namespace talvesco {

// How many catalogues "Cataloghi recenti" offers.
inline constexpr int kRecentCatalogues = 6;

// Gives `window` the place and size it had when it was last hidden under
// `name`, and remembers them each time it is hidden or closed from now on.
// False when nothing was remembered (a first start) or the place is on no
// screen any more: the caller places the window itself.
bool KeepWindowPlace(QWidget& window, const QString& name);

// The field the find box searched last; empty when none was remembered.
QString RememberedFindField();
void RememberFindField(const QString& fieldName);

// Whether the find box ignores accents: false unless the user chose it.
bool RememberedIgnoreAccents();
void RememberIgnoreAccents(bool ignore);

// The table files of the catalogues opened last, the latest first, as the file
// system names them (their bytes need not be UTF-8).
QList<QByteArray> RecentCatalogues();
// Puts `tableFile` first among the recent catalogues.
void RememberCatalogue(const QByteArray& tableFile);

}  // namespace talvesco
