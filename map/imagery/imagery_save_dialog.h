#pragma once
// The dialog of "Save imagery…": which tiles it saves (the open lines' or the
// picked one), the folder the images go to, their format and size.

#include <QDialog>
#include <QStringList>

#include "map/imagery/imagery_dialogs.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tilor::map {

class ImagerySaveDialog : public QDialog {
  Q_OBJECT

 public:
  ImagerySaveDialog(const ImageryOutput& output, const QStringList& tileChoices, size_t chosen,
                    QWidget* parent = nullptr);
  ImageryOutput Output() const;
  size_t Chosen() const;

 private:
  QButtonGroup* tiles_;
  QLineEdit* folder_;
  QComboBox* format_;
  QSpinBox* size_;
  QPushButton* ok_;
};

}  // namespace tilor::map
