// TMain's part: "Apri catalogo..." and "Cataloghi recenti", which put another
// catalogue in the window as closing and starting again would, the changes
// of the one open saved or given up as closing does.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <filesystem>

#include "base/dialogs.h"
#include "card_menu.h"
#include "catalogue_location.h"
#include "error_handler.h"
#include "file_choice.h"
#include "find_edit.h"
#include "lock_watch.h"
#include "main_window.h"
#include "remembered.h"
#include "statistics_window.h"
#include "text_convert.h"

namespace talvesco {

QByteArray TMain::CatalogueFile() const {
  return QByteArray::fromStdString(databaseDirectory_ + settings_.tableName);
}

void TMain::OpenCatalogueClick() {
  const QString chosen =
      ChooseFile(this, TFileAccess::Read, "Apri catalogo", QFile::decodeName(CatalogueFile()),
                 "Cataloghi (*.d);;Tutti i file (*)");
  if (!chosen.isEmpty()) OpenCatalogue(QFile::encodeName(chosen).toStdString());
}

void TMain::OpenCatalogue(const std::string& path) {
  QString error;
  const std::optional<TCatalogueLocation> location = CatalogueFromArgument(path, error);
  if (!location) {
    ruduv::Dialogs().Error(ToCp1252(error));
    return;
  }
  const std::filesystem::path chosen =
      (std::filesystem::path(location->folder) / location->tableName).lexically_normal();
  if (Table1.Active() && QByteArray::fromStdString(chosen.native()) == CatalogueFile()) return;
  if (!FormClose()) return;
  // The changes count until they are saved or dropped, whatever is loaded
  // next: those that the user gave up go now.
  if (Table1.HasUnsavedChanges()) Table1.DiscardChanges();
  const TMainSettings previous = settings_;
  const auto openIn = [this](const std::string& folder, const std::string& tableName) {
    lockWatch_.reset();
    Table1.Close();
    ShowReadOnly(false);
    FindEdit1->clear();
    if (statisticsWindow_ != nullptr) statisticsWindow_->ShowAll();
    settings_.databaseDirectory = folder;
    settings_.tableName = tableName;
    Table1.setTableName(tableName);
    FormCreate();
    Table1NeedToSaveChange(Table1);
  };
  openIn(location->folder, location->tableName);
  // A catalogue that does not open (a wrong password, a damaged file) leaves
  // the window on the one it had, the error shown.
  if (!Table1.Active()) openIn(previous.databaseDirectory, previous.tableName);
}

void TMain::FillRecentMenu() {
  QMenu& menu = *CardMenu->RecentCatalogues;
  menu.clear();
  int number = 0;
  for (const QByteArray& file : talvesco::RecentCatalogues()) {
    if (file == CatalogueFile()) continue;
    QString shown = QFile::decodeName(file);
    shown.replace('&', "&&");
    QAction* action = menu.addAction(QString("&%1 %2").arg(++number).arg(shown));
    connect(action, &QAction::triggered, this,
            [this, file] { Guarded([this, &file] { OpenCatalogue(file.toStdString()); }); });
  }
  if (number == 0) menu.addAction("Nessun altro catalogo")->setEnabled(false);
}

}  // namespace talvesco
