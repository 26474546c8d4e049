/*
 * Stores window places, find options and the recent catalogues in QSettings under fixed keys.
 * KeepWindowPlace restores a window's saved geometry and attaches a filter that saves it again
 * each time the window is hidden or closed. The recent catalogues are read back without empty or
 * repeated entries, newest first, and capped at kRecentCatalogues.
 */
#include "remembered.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace talvesco {
namespace {

const QString kWindowsGroup = QStringLiteral("windows/");
const QString kFindFieldKey = QStringLiteral("find/field");
const QString kIgnoreAccentsKey = QStringLiteral("find/ignoreAccents");
const QString kRecentCataloguesKey = QStringLiteral("catalogues/recent");

// Saves a window's geometry whenever it is hidden or closed; a dialog is
// hidden, not closed, when its exec() ends.
class TWindowPlaceKeeper : public QObject {
 public:
  // The window is the keeper's parent, so the keeper is deleted with it.
  TWindowPlaceKeeper(QWidget& window, QString key) : QObject(&window), key_(std::move(key)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
      QSettings().setValue(key_, static_cast<QWidget*>(watched)->saveGeometry());
    // Returning false lets the window handle the event as usual.
    return false;
  }

 private:
  QString key_;
};

// Whether some screen still shows the top left of `window`: a place
// remembered on a screen since unplugged would put it out of reach.
bool OnSomeScreen(const QWidget& window) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().contains(window.geometry().topLeft())) return true;
  return false;
}

}  // namespace

bool KeepWindowPlace(QWidget& window, const QString& name) {
  const QString key = kWindowsGroup + name;
  const QByteArray geometry = QSettings().value(key).toByteArray();
  // True only when a geometry was stored, restoreGeometry accepted it and the window's top left
  // lands on a screen. In that last case it is false even though the geometry was applied.
  const bool restored =
      !geometry.isEmpty() && window.restoreGeometry(geometry) && OnSomeScreen(window);
  // The filter is installed even when nothing was restored, so the first hide stores a place.
  window.installEventFilter(new TWindowPlaceKeeper(window, key));
  return restored;
}

QString RememberedFindField() {
  return QSettings().value(kFindFieldKey).toString();
}

void RememberFindField(const QString& fieldName) {
  QSettings().setValue(kFindFieldKey, fieldName);
}

bool RememberedIgnoreAccents() {
  return QSettings().value(kIgnoreAccentsKey, false).toBool();
}

void RememberIgnoreAccents(bool ignore) {
  QSettings().setValue(kIgnoreAccentsKey, ignore);
}

QList<QByteArray> RecentCatalogues() {
  QList<QByteArray> files;
  for (const QVariant& file : QSettings().value(kRecentCataloguesKey).toList()) {
    const QByteArray path = file.toByteArray();
    // Empty and repeated paths are dropped, keeping each path's first position.
    if (!path.isEmpty() && !files.contains(path)) files << path;
  }
  return files.mid(0, kRecentCatalogues);
}

void RememberCatalogue(const QByteArray& tableFile) {
  QList<QByteArray> files = RecentCatalogues();
  // Removing and then prepending moves a known file to the front: remembering B in [A, B, C] gives
  // [B, A, C].
  files.removeAll(tableFile);
  files.prepend(tableFile);
  QVariantList stored;
  for (const QByteArray& file : files.mid(0, kRecentCatalogues)) stored << file;
  QSettings().setValue(kRecentCataloguesKey, stored);
}

}  // namespace talvesco
