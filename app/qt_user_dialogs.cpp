#include "app/qt_user_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "app/save_dialog.h"
#include "dialogs/frmdlg1.h"

void QtUserDialogs::ShowMessage(const QString& text) {
  QMessageBox box(parent_);
  box.setWindowTitle(parent_ != nullptr ? parent_->windowTitle() : QString());
  box.setText(text);
  box.exec();
}

bool QtUserDialogs::EnterText(const QString& caption, const QString& prompt,
                              const QString& defaultText, QString& text) {
  if (formDlg_ == nullptr) return false;
  const bool ok = formDlg_->Execute(caption, prompt, defaultText);
  text = formDlg_->DlgOutput;
  return ok;
}

bool QtUserDialogs::Confirm(const QString& question) {
  const QString title = parent_ != nullptr ? parent_->windowTitle() : QString();
  return QMessageBox::question(parent_, title, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool QtUserDialogs::ExecuteSaveDialog(const TSaveDialog& dialog, QString& path) {
  QFileDialog fileDialog(parent_, dialog.Title(), dialog.FileName(),
                         TSaveDialog::QtFilter(dialog.Filter()));
  fileDialog.setAcceptMode(QFileDialog::AcceptSave);
  fileDialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the format's one before Qt's own
  // question about replacing an existing file, so that question names the
  // file that is written. The window completes names the same way for
  // dialogs that ignore this setting.
  fileDialog.setDefaultSuffix(dialog.DefaultExtension());
  if (fileDialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = fileDialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
  path = chosen.front();
  return true;
}

bool QtUserDialogs::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}
