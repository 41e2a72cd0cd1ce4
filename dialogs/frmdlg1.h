#pragma once
// The modal one-line text entry dialog: a caption, a prompt, an edit field
// pre-filled with a default, OK (Enter) and Cancel (Escape, frame close).

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TFormDlg;
}
class QLabel;
class QLineEdit;
class QPushButton;

class TFormDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TFormDlg(QWidget* parent = nullptr);
  ~TFormDlg() override;

  // Shows the dialog modally; true when closed with OK. DlgOutput receives the
  // edit field's text in every case.
  bool Execute(const QString& ACaption, const QString& APrompt, const QString& ADefault);

  QString DlgOutput;

  QPushButton* BitBtn1;  // OK
  QPushButton* BitBtn2;  // Cancel
  QLineEdit* Edit1;
  QLabel* StaticText1;

 private:
  std::unique_ptr<Ui::TFormDlg> ui;
};
