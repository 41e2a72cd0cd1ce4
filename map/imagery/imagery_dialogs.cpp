/*
 * Runs the imagery dialogs and message boxes modally over one parent window. The two choosing
 * methods write to the caller's variables only after the dialog was accepted, so cancelling leaves
 * the proposed values untouched.
 */
#include "map/imagery/imagery_dialogs.h"

#include <QMessageBox>
#include <QWidget>

#include "map/imagery/imagery_dialog.h"
#include "map/imagery/imagery_save_dialog.h"

namespace tilor::map {

bool QtImageryDialogs::ChooseImagery(ImageryChoice& choice) {
  ImageryDialog dialog(choice, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

bool QtImageryDialogs::ChooseImageryOutput(ImageryOutput& output, const QStringList& tileChoices,
                                           size_t& chosen) {
  ImagerySaveDialog dialog(output, tileChoices, chosen, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  output = dialog.Output();
  chosen = dialog.Chosen();
  return true;
}

// The parent gives the box its title, so it must not be null here.
void QtImageryDialogs::ShowMessage(const QString& text) {
  QMessageBox::information(parent_, parent_->windowTitle(), text);
}

void QtImageryDialogs::ShowError(const QString& text) {
  QMessageBox::critical(parent_, parent_->windowTitle(), text);
}

// Closing the box with Escape counts as No.
bool QtImageryDialogs::Ask(const QString& question) {
  return QMessageBox::question(parent_, parent_->windowTitle(), question) == QMessageBox::Yes;
}

}  // namespace tilor::map
