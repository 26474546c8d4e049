// TMainControls: the widgets of the catalogue's window, by the names the
// window has always given them. TMain holds them as a private base, as a Qt
// window holds its form: the window's own code names them directly, and
// nothing outside it reaches them but the window's tests (TMainTestAccess).
#pragma once

#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace talvesco {

class TBevelPanel;
class TCardMenu;
class TDBEdit;
class TDBMemo;
class TDBNavigator;
class TRuduvFindEdit;
class TSortDBGrid;
class TfrmInfo;

// Owned by the window, which makes them in main_window_layout.cpp.
struct TMainControls {
  TSortDBGrid* DBGrid1 = nullptr;
  TBevelPanel* Panel2 = nullptr;
  QLabel* Label11 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label12 = nullptr;
  TRuduvFindEdit* FindEdit1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  TBevelPanel* Panel1 = nullptr;
  // The labels and edit boxes of the detail panel, top to bottom, as the
  // card's description has them: Label1/DBEdit1 (VINO), Label4/DBEdit3...
  std::vector<QLabel*> DetailLabels;
  std::vector<TDBEdit*> DetailEdits;
  TDBNavigator* DBNavigator1 = nullptr;
  QLabel* Label3 = nullptr;
  TDBMemo* DBMemo1 = nullptr;
  QPushButton* Button1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  TfrmInfo* frmInfo = nullptr;
  // The grid's context menu and the commands' shortcuts.
  TCardMenu* CardMenu = nullptr;
};

}  // namespace talvesco
