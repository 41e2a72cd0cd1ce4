#pragma once
// The dialog of "Save terrain…": which tiles it saves (the open lines' or
// the picked one), what the elevation files lack for them, the folder the
// height files go to and their format.

#include <QDialog>
#include <QString>
#include <vector>

#include "map/terrain/terrain_dialogs.h"
#include "terrain/terrain_writers.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tilor::map {

class TerrainSaveDialog : public QDialog {
  Q_OBJECT

 public:
  TerrainSaveDialog(const QString& folder, terrain::TerrainFormat format,
                    std::vector<TerrainSaveChoice> choices, size_t chosen,
                    QWidget* parent = nullptr);
  QString Folder() const;
  terrain::TerrainFormat Format() const;
  size_t Chosen() const;

 private:
  // The notes of the chosen tiles: what has no elevation file.
  void ShowNotes();

  std::vector<TerrainSaveChoice> choices_;
  QButtonGroup* tiles_;
  QLabel* uncovered_;
  QPlainTextEdit* cells_;
  QLineEdit* folder_;
  QComboBox* format_;
  QPushButton* ok_;
};

}  // namespace tilor::map
