#pragma once
// Small stand-ins for the program's two windows, named like the real controls,
// for the translation service tests.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QWidget>
#include <memory>

namespace tilor::i18n::testing {

// A non-widget component with a title, like the main window's save dialog.
class FakeSaveDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
  Q_PROPERTY(QString fileName READ fileName WRITE setFileName)

 public:
  using QObject::QObject;
  QString title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  QString fileName() const { return file_name_; }
  void setFileName(const QString& name) { file_name_ = name; }

 private:
  QString title_;
  QString file_name_;
};

// Main window ("TFApp") with designed texts; registered with the translation
// service on construction, as the real window's constructor does.
struct FakeMainWindow {
  FakeMainWindow();

  std::unique_ptr<QWidget> window;
  QLabel* tile_nums;            // StaticText7 "TileNums"
  QPushButton* calculate;       // BitBtn1 "Calculate"
  QLineEdit* edit1;             // Edit1 "Edit1"
  QGroupBox* vincenty;          // GroupBox1 "Vincenty"
  QLabel* ab_label;             // StaticText6 "|AB| =", inside GroupBox1
  QLabel* label1;               // Label1 "Label1", inside GroupBox1
  QGroupBox* radio_group;       // RadioGroup1 "Decimal separator"
  QRadioButton* comma;          // unnamed item "comma" of RadioGroup1
  QComboBox* languages;         // ComboBox1 with one item
  QSpinBox* tile_x;             // SpinEdit1
  FakeSaveDialog* save_dialog;  // SaveDialog1 "SaveFileAs"
};

// Text entry dialog ("TFormDlg").
struct FakeEntryDialog {
  FakeEntryDialog();

  std::unique_ptr<QWidget> window;
  QPushButton* ok;  // BitBtn1 "&OK"
};

}  // namespace tilor::i18n::testing
