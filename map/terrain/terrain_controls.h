#pragma once
// The map window's terrain: "Elevation…" (the elevation files, kept in the
// settings), the ground height under the mouse for the status line, the
// "Relief" toggle, and "Save terrain…" with its progress. The window places
// the buttons and asks for the height text; everything else happens here.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "map/view/web_mercator.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ElevationProbe;
class ElevationSource;
class MapDialogs;
class TerrainDialogs;
class MapWidget;
class ReliefLayer;
class TerrainSaveRun;
struct TerrainSaveOutcome;

class TerrainControls : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<MapDialogs&()> dialogs;
    std::function<TerrainDialogs&()> terrainDialogs;
    // The tiles "Save terrain…" offers: those of the open lines, and the
    // picked one.
    std::function<std::vector<geodesy::TileNumbers>()> lineTiles;
    std::function<std::optional<geodesy::TileNumbers>()> pickedTile;
    // Where the message after a save goes.
    QLabel* saveMessage = nullptr;
  };
  // Loads the elevation files of the settings at once.
  TerrainControls(MapWidget& map, Hooks hooks, QWidget* window);
  ~TerrainControls() override;

  QPushButton* ElevationButton() const { return elevation_; }
  QToolButton* ReliefButton() const { return relief_; }
  QPushButton* SaveTerrainButton() const { return saveTerrain_; }
  // The notice on the map that names the elevation files left out.
  QLabel* Notice() const { return notice_; }
  ElevationSource& Source() const { return *source_; }
  ReliefLayer& Relief() const { return *reliefLayer_; }
  // The save under way, or null.
  TerrainSaveRun* SaveRun() const { return saveRun_; }

  // The service of the chosen elevation files, or null without any.
  std::shared_ptr<const services::TerrainService> Service() const;

  // "Height 312 m" at `position` in the user's language when it is known,
  // "no height data" where a file's extent holds no height there (a void),
  // empty outside every file; else empty, and the height is looked up:
  // HeightFound() follows.
  QString HeightText(const geodesy::LatLon& position);
  // The texts follow a language switch.
  void Retranslate();

 signals:
  // A height asked for by HeightText is known now.
  void HeightFound();
  // Another set of elevation files is in place (the service may be null).
  void ServiceChanged();

 private:
  void ChooseElevation();
  void ElevationLoaded();
  void ShowLeftOut();
  void SaveTerrainClicked();
  // Whether the folder exists, or has been made at the user's word.
  bool FolderReady(const QString& folder);
  void TerrainSaved(const TerrainSaveOutcome& outcome);

  MapWidget& map_;
  Hooks hooks_;
  QPushButton* elevation_;
  QToolButton* relief_;
  QPushButton* saveTerrain_;
  QLabel* notice_;
  std::function<void()> placeNotice_;
  ElevationSource* source_;
  ElevationProbe* probe_;
  ReliefLayer* reliefLayer_;
  TerrainSaveRun* saveRun_ = nullptr;
  QString saveFolder_;
  // The folder and format of the save under way, kept once it succeeds.
  QString runFolder_;
  QString runFormat_;
  // The last height found and where.
  std::optional<geodesy::LatLon> heightAt_;
  std::optional<double> height_;
};

}  // namespace tilor::map
