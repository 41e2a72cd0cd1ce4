#pragma once
// The dialogs of "Elevation…" and "Save terrain…". The program uses the Qt
// dialogs (QtTerrainDialogs); tests answer through a fake.

#include <QString>
#include <QStringList>
#include <vector>

#include "terrain/terrain_writers.h"

class QWidget;

namespace tilor::map {

// One set of tiles Save terrain… can save, as its dialog names it.
struct TerrainSaveChoice {
  QString label;      // "21 tiles of the open lines", "The picked tile w-…"
  QString uncovered;  // "3 tiles have no elevation file.", or empty
  QString cells;      // the 1° cells the elevation files lack, one a line
};

class TerrainDialogs {
 public:
  virtual ~TerrainDialogs() = default;
  // "Elevation…": true with the chosen elevation files and folders in
  // `paths`, which holds the current ones as the dialog opens.
  virtual bool ChooseElevationPaths(QStringList& paths) = 0;
  // "Save terrain…": true with the chosen folder and format, and the index
  // in `choices` of the tiles to save; all three hold the ones proposed as
  // the dialog opens.
  virtual bool ChooseTerrainOutput(QString& folder, terrain::TerrainFormat& format,
                                   const std::vector<TerrainSaveChoice>& choices,
                                   size_t& chosen) = 0;
};

class QtTerrainDialogs : public TerrainDialogs {
 public:
  explicit QtTerrainDialogs(QWidget* parent) : parent_(parent) {}
  bool ChooseElevationPaths(QStringList& paths) override;
  bool ChooseTerrainOutput(QString& folder, terrain::TerrainFormat& format,
                           const std::vector<TerrainSaveChoice>& choices, size_t& chosen) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
