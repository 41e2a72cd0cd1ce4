/*
 * Implements UserDialogs with Qt's dialogs and a TFormDlg, both windows being attached through
 * setters because main creates them after this object.
 */
#pragma once
#include "app/user_dialogs.h"

class QWidget;
class TFormDlg;

// The real dialogs: QMessageBox, the text-entry dialog FormDlg, QFileDialog.
class QtUserDialogs : public UserDialogs {
 public:
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  void SetFormDlg(TFormDlg* formDlg) { formDlg_ = formDlg; }

  void ShowMessage(const QString& text) override;
  bool EnterText(const QString& caption, const QString& prompt, const QString& defaultText,
                 QString& text) override;
  bool ExecuteSaveDialog(const TSaveDialog& dialog, QString& path) override;
  bool Confirm(const QString& question) override;
  bool OpenUrl(const QUrl& url) override;

 private:
  // Both pointers may be null: EnterText then returns false without touching text, and message
  // boxes get an empty title.
  QWidget* parent_ = nullptr;
  TFormDlg* formDlg_ = nullptr;
};
