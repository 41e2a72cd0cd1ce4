#pragma once
// The map window: a "Go to" field, the map and a status line with the tile,
// its name and the position under the mouse. Separate, resizable and
// non-modal; remembers its size and position in Tilor's settings. It puts
// together the controls of its rooms, each built in its own folder: Go to
// (places), the lines and railways (lines), the heights (terrain).

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "geodesy/tile_corners.h"
#include "map/lines/line_controls.h"
#include "map/map_window_dialogs.h"
#include "map/map_window_module.h"
#include "map/places/geocoder_setting.h"
#include "map/places/place_controls.h"
#include "map/view/map_settings.h"
#include "map/view/map_widget.h"
#include "map/view/position_notation.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class TerrainControls;
class ImageryControls;
class PlaceFinder;
class OpenLinesPanel;
class ProfileStrip;
class TileSource;

// The window's object name, under which the catalogues hold its texts
// (keys tfmap.*).
inline constexpr char kMapWindowName[] = "TFMap";

// The map window: the slippy map with the tile grid, a go-to field, a line
// file and the tiles it needs.
class MapWindow : public QWidget, public MapWindowControl {
  Q_OBJECT

 public:
  // tileServer: see TileSource. notation: the main window's current notation
  // options for latitude and longitude.
  MapWindow(const QString& tileServer, std::function<geodesy::CornerTextOptions()> notation,
            QWidget* parent = nullptr);
  ~MapWindow() override;

  MapWidget* Map() const { return map_; }
  TileSource& Source() const { return *source_; }
  QLineEdit* GoToField() const { return places_->GoToField(); }
  QLabel* GoToMessage() const { return places_->GoToMessage(); }
  QLabel* StatusLine() const { return status_; }
  QPushButton* OpenLineButton() const { return lines_->OpenLineButton(); }
  QPushButton* RecentLinesButton() const { return lines_->RecentLinesButton(); }
  // Fills the "Recent lines" menu from the settings (as it opens).
  void FillRecentLines() { lines_->FillRecentLines(); }
  QPushButton* SaveTilesButton() const { return lines_->SaveTilesButton(); }
  QSpinBox* MarginBox() const { return lines_->MarginBox(); }
  QLabel* TileCountLabel() const { return lines_->TileCountLabel(); }
  QLabel* GapNotice() const { return gapNotice_; }
  QLabel* SaveMessage() const { return saveMessage_; }
  QToolButton* MeasureButton() const { return lines_->MeasureButton(); }
  QLabel* MeasureLabel() const { return lines_->MeasureLabel(); }
  QLabel* LineInfo() const { return lines_->LineInfo(); }
  // The railway's figures beside the mouse.
  QLabel* RailFigures() const { return lines_->RailFigures(); }
  // Elevation…, Relief and Save terrain…, and the heights they share.
  TerrainControls& Terrain() const { return *terrain_; }
  // Imagery…, the overlay's opacity and Save imagery….
  ImageryControls& Imagery() const { return *imagery_; }
  // The service of the chosen elevation files, or null without any; other
  // parts of the window take their heights from it.
  std::shared_ptr<const services::TerrainService> TerrainService() const;
  // The lines open, each opened with Open line… or dropped on the window.
  const OpenLines& Lines() const { return lines_->Lines(); }
  OpenLinesPanel* LinesPanel() const { return lines_->Panel(); }
  // Takes the line of that id off the map.
  void RemoveLine(int id) { lines_->RemoveLine(id); }
  // The strip with the height and gradient of the railway shown last.
  ProfileStrip* ProfileView() const { return lines_->ProfileView(); }
  // Shows the profile of the `index`th line of the railway in the strip; the
  // status line then counts that line's chainage where it runs.
  void ShowProfileOf(size_t index) { lines_->ShowProfileOf(index); }
  // The elevation files the railway's heights come from; null: none.
  void SetTerrain(std::shared_ptr<const services::TerrainService> terrain) {
    lines_->SetTerrain(std::move(terrain));
  }
  // The map's context menu for the place at `at` (map pixels), shown there.
  QMenu* ShowPlaceMenu(const QPoint& at);

  // The dialogs the window asks; tests put a fake in (not owned).
  void SetDialogs(MapWindowDialogs& dialogs) {
    dialogs_ = &dialogs;
    terrainDialogs_ = &dialogs;
    lineDialogs_ = &dialogs;
  }
  // Whether a line file is being read in the background.
  bool LineReading() const { return lines_->LineReading(); }
  // Gives up the line file being read; the map stays as it was.
  void CancelLineRead() { lines_->CancelLineRead(); }

  // Credits the map's tiles as the source asks and says on the map when its
  // tile server was refused. Called once the window is made, since its texts
  // are translated as it is made.
  void DescribeSource(const MapSource& source);
  // Go to searches for places named in words with this geocoder (none until
  // it is given).
  void UseGeocoder(const GeocoderChoice& geocoder) { places_->UseGeocoder(geocoder); }
  PlaceFinder& Finder() const { return places_->Finder(); }

  // Centres on `position`, then picks its tile as a click there would.
  void GoTo(const geodesy::LatLon& position);

  QWidget* Window() override { return this; }
  void ShowTile(const geodesy::TileNumbers& tile) override { map_->ShowTile(tile); }

 signals:
  void TilePicked(tilor::geodesy::TileNumbers tile);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A language switch: the texts the window sets itself follow it.
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The rows of the window: Go to and the lines' controls, the terrain's,
  // the map with the profile strip under it and the open lines beside it,
  // and the status line.
  void LayOut();
  void SetToolTips();
  QString PositionText(const geodesy::LatLon& position) const;
  // The status line, the railway's figures and the profile's cursor for the
  // place under the mouse.
  void ShowStatus(const geodesy::LatLon& position);
  // The status line alone for `position`.
  void ShowStatusText(const geodesy::LatLon& position);
  // The status line for the place under the mouse now, if it is over the map.
  void RefreshStatus();
  // A click on the map or a place gone to: its tile picked, or the notice
  // that the tile crosses a gap of the map.
  void PickAt(const geodesy::LatLon& position);
  void EscapePressed();
  void SaveGeometry() const;
  void ShowSourceProblem();

  TileSource* source_;
  MapWidget* map_;
  QLabel* status_;
  std::function<geodesy::CornerTextOptions()> notation_;
  // Degrees in notation_'s form, or a grid reference; chosen in the place menu.
  PositionNotation positionNotation_ = PositionNotation::kDegrees;
  QLabel* gapNotice_;
  // The message after a save, of tiles or of terrain.
  QLabel* saveMessage_;
  QtMapDialogs qtDialogs_;
  QtTerrainDialogs qtTerrainDialogs_;
  QtLineDialogs qtLineDialogs_;
  MapDialogs* dialogs_;
  TerrainDialogs* terrainDialogs_;
  LineDialogs* lineDialogs_;
  // The rooms of the window, each with its own controls.
  PlaceControls* places_;
  LineControls* lines_;
  TerrainControls* terrain_;
  ImageryControls* imagery_;
  // The tile server value that was refused, if one was.
  std::optional<QString> refusedServer_;
};

}  // namespace tilor::map
