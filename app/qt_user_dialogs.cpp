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

bool QtUserDialogs::ExecuteSaveDialog(const TSaveDialog& dialog, QString& path) {
  // Qt's own question before replacing an existing file stays on: it protects
  // the user's files.
  const QString chosen = QFileDialog::getSaveFileName(parent_, dialog.Title(), dialog.FileName(),
                                                      TSaveDialog::QtFilter(dialog.Filter()));
  if (chosen.isEmpty()) return false;
  path = chosen;
  return true;
}

void QtUserDialogs::OpenUrl(const QUrl& url) {
  QDesktopServices::openUrl(url);
}
