// TfrmInfo: the information dialog, "Informazioni": the program's icon and
// name, and the maker's lines (maker_lines.h), with an OK button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace talvesco {

class TfrmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

  QLabel* ProductName;
  QPushButton* OKButton;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace talvesco
