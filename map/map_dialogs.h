#pragma once
// What the map window asks of the user: message boxes and the dialogs of
// "Open line…", "Save tiles…", "Elevation…" and "Save terrain…". The program
// uses the Qt dialogs (QtMapDialogs); tests answer through a fake.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "osm/railway_selection.h"
#include "terrain/terrain_writers.h"

class QWidget;

namespace tilor::map {

// One set of tiles Save terrain… can save, as its dialog names it.
struct TerrainSaveChoice {
  QString label;      // "21 tiles of the open lines", "The picked tile w-…"
  QString uncovered;  // "3 tiles have no elevation file.", or empty
  QString cells;      // the 1° cells the elevation files lack, one a line
};

class MapDialogs {
 public:
  virtual ~MapDialogs() = default;
  virtual void ShowMessage(const QString& text) = 0;
  // A failure: shown with the error icon.
  virtual void ShowError(const QString& text) = 0;
  // true with the chosen file in `path`; the dialog opens in `folder`.
  virtual bool ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) = 0;
  // true with the chosen path and the index in `filters` of the chosen filter;
  // the dialog opens with `suggested` (a folder and a file name).
  virtual bool ChooseFileToSave(const QStringList& filters, const QString& suggested, QString& path,
                                int& filterIndex) = 0;
  // "Elevation…": true with the chosen elevation files and folders in
  // `paths`, which holds the current ones as the dialog opens.
  virtual bool ChooseElevationPaths(QStringList& paths) = 0;
  // "Save terrain…": true with the chosen folder and format, and the index
  // in `choices` of the tiles to save; all three hold the ones proposed as
  // the dialog opens.
  virtual bool ChooseTerrainOutput(QString& folder, terrain::TerrainFormat& format,
                                   const std::vector<TerrainSaveChoice>& choices,
                                   size_t& chosen) = 0;
  // A question answered with Yes (true) or No.
  virtual bool Ask(const QString& question) = 0;
  // true with the index in `entries` of the railway chosen, or nothing in
  // `chosen` for all of them; `fileName` names the OSM file they are from.
  virtual bool ChooseRailway(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                             std::optional<size_t>& chosen) = 0;
};

class QtMapDialogs : public MapDialogs {
 public:
  explicit QtMapDialogs(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) override;
  bool ChooseFileToSave(const QStringList& filters, const QString& suggested, QString& path,
                        int& filterIndex) override;
  bool ChooseElevationPaths(QStringList& paths) override;
  bool ChooseTerrainOutput(QString& folder, terrain::TerrainFormat& format,
                           const std::vector<TerrainSaveChoice>& choices, size_t& chosen) override;
  bool Ask(const QString& question) override;
  bool ChooseRailway(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                     std::optional<size_t>& chosen) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
