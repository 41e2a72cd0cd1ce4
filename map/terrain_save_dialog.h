#pragma once
// The dialog of "Save terrain…": the folder the tiles' height files go to
// and their format.

#include <QDialog>
#include <QString>

#include "terrain/terrain_writers.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tilor::map {

class TerrainSaveDialog : public QDialog {
  Q_OBJECT

 public:
  TerrainSaveDialog(const QString& folder, terrain::TerrainFormat format,
                    QWidget* parent = nullptr);
  QString Folder() const;
  terrain::TerrainFormat Format() const;

 private:
  QLineEdit* folder_;
  QComboBox* format_;
  QPushButton* ok_;
};

}  // namespace tilor::map
