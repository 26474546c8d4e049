#include "print_progress.h"

#include <QLocale>
#include <algorithm>

namespace talvesco {
namespace {

// Updating the dialog for each of a million rows would take longer than the
// rows: it is updated a few times a second, and at each new phase.
constexpr qint64 kUpdateEveryMs = 100;

QString Label(TPrintProgress::TPhase phase, int done, int total) {
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  if (phase == TPrintProgress::TPhase::Layout)
    return QStringLiteral("Impaginazione: scheda %1 di %2")
        .arg(italian.toString(done), italian.toString(total));
  return QStringLiteral("Stampa: pagina %1 di %2")
      .arg(italian.toString(std::min(done + 1, total)), italian.toString(total));
}

}  // namespace

TPrintProgressDialog::TPrintProgressDialog(QWidget* parent, const QString& title)
    : dialog_(parent) {
  dialog_.setWindowTitle(title);
  dialog_.setCancelButtonText(QStringLiteral("Annulla"));
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(500);
  dialog_.setAutoReset(false);
  dialog_.setAutoClose(false);
  dialog_.setLabelText(QStringLiteral("Impaginazione..."));
  dialog_.setValue(0);
}

bool TPrintProgressDialog::Report(TPhase phase, int done, int total) {
  if (phase == phase_ && sinceUpdate_.isValid() && sinceUpdate_.elapsed() < kUpdateEveryMs &&
      done < total)
    return !dialog_.wasCanceled();
  phase_ = phase;
  sinceUpdate_.start();
  dialog_.setMaximum(std::max(total, 1));
  dialog_.setLabelText(Label(phase, done, total));
  dialog_.setValue(std::min(done, total));
  return !dialog_.wasCanceled();
}

}  // namespace talvesco
