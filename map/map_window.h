#pragma once
// The map window: a "Go to" field, the map and a status line with the tile,
// its name and the position under the mouse. Separate, resizable and
// non-modal; remembers its size and position in Tilor's settings.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "geodesy/tile_corners.h"
#include "map/lines/open_lines.h"
#include "map/lines/railway_hovers.h"
#include "map/map_window_dialogs.h"
#include "map/map_window_module.h"
#include "map/places/geocoder_setting.h"
#include "map/view/map_settings.h"
#include "map/view/map_widget.h"
#include "map/view/position_notation.h"

class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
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
class PointerNote;
class TileSource;
struct LoadedLine;

// The overlay of an open line: "line 1", "line 2", ... by the line's id.
QString LineOverlayName(int id);
// The overlay marking the place the mouse points at on the profile strip.
inline constexpr char kProfilePlaceOverlay[] = "profile place";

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
  QLineEdit* GoToField() const { return goTo_; }
  QLabel* GoToMessage() const { return goToMessage_; }
  QLabel* StatusLine() const { return status_; }
  QPushButton* OpenLineButton() const { return openLine_; }
  QPushButton* RecentLinesButton() const { return recentLines_; }
  // Fills the "Recent lines" menu from the settings (as it opens).
  void FillRecentLines();
  QPushButton* SaveTilesButton() const { return saveTiles_; }
  QSpinBox* MarginBox() const { return margin_; }
  QLabel* TileCountLabel() const { return tileCount_; }
  QLabel* GapNotice() const { return gapNotice_; }
  QLabel* SaveMessage() const { return saveMessage_; }
  QToolButton* MeasureButton() const { return measure_; }
  QLabel* MeasureLabel() const { return measureLabel_; }
  QLabel* LineInfo() const { return lineInfo_; }
  // The railway's figures beside the mouse.
  QLabel* RailFigures() const;
  // Elevation…, Relief and Save terrain…, and the heights they share.
  TerrainControls& Terrain() const { return *terrain_; }
  // Imagery…, the overlay's opacity and Save imagery….
  ImageryControls& Imagery() const { return *imagery_; }
  // The service of the chosen elevation files, or null without any; other
  // parts of the window take their heights from it.
  std::shared_ptr<const services::TerrainService> TerrainService() const;
  // The lines open, each opened with Open line… or dropped on the window.
  const OpenLines& Lines() const { return lines_; }
  OpenLinesPanel* LinesPanel() const { return linesPanel_; }
  // Takes the line of that id off the map.
  void RemoveLine(int id);
  // The strip with the height and gradient of the railway shown last.
  ProfileStrip* ProfileView() const { return profileStrip_; }
  // Shows the profile of the `index`th line of the railway in the strip; the
  // status line then counts that line's chainage where it runs.
  void ShowProfileOf(size_t index);
  // The elevation files the railway's heights come from; null: none.
  void SetTerrain(std::shared_ptr<const services::TerrainService> terrain);
  // The map's context menu for the place at `at` (map pixels), shown there.
  QMenu* ShowPlaceMenu(const QPoint& at);

  // The dialogs the window asks; tests put a fake in (not owned).
  void SetDialogs(MapWindowDialogs& dialogs) {
    dialogs_ = &dialogs;
    terrainDialogs_ = &dialogs;
    lineDialogs_ = &dialogs;
  }
  // Whether a line file is being read in the background.
  bool LineReading() const { return reader_.joinable(); }
  // Gives up the line file being read; the map stays as it was.
  void CancelLineRead();

  // Credits the map's tiles as the source asks and says on the map when its
  // tile server was refused. Called once the window is made, since its texts
  // are translated as it is made.
  void DescribeSource(const MapSource& source);
  // Go to searches for places named in words with this geocoder (none until
  // it is given).
  void UseGeocoder(const GeocoderChoice& geocoder);
  PlaceFinder& Finder() const { return *finder_; }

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
  void SetToolTips();
  void ShowPathMeasure();
  // The line's file name, length and points beside the status, and its name
  // in the title.
  void ShowLineInfo();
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
  void GoToEntered();
  void EscapePressed();
  void SaveGeometry() const;
  void OpenLineClicked();
  // fromRecent: opened from Recent lines, which takes the railway chosen
  // last in the file instead of asking again.
  void StartLineRead(const QString& path, bool fromRecent = false);
  // Runs `job` in the background under the progress box, then LineRead.
  void StartLineJob(const QString& path,
                    std::function<std::shared_ptr<LoadedLine>(const std::atomic<bool>&)> job);
  void LineRead(const QString& path, std::shared_ptr<LoadedLine> line);
  void ChooseRailway(const QString& path, const LoadedLine& railways);
  void AddLine(const QString& path, std::shared_ptr<const LoadedLine> line);
  // The railway the profile strip shows: the last railway opened.
  void ShowRailwayProfile();
  // Marks on the map the place at `chainage` of the line profiled; none:
  // takes the mark away.
  void MarkProfilePlace(std::optional<double> chainage);
  // Saves a file of the railway the strip shows with `save`, in the folder
  // saved to last.
  using RailwaySaver = QString (*)(MapDialogs&, const QString&, const osm::RailLine&,
                                   const osm::RailProfile&);
  void SaveRailwayFile(const RailwaySaver& save);
  void ShowLineTiles();
  void ShowOverlays();
  void ShowTileCount();
  void SaveTilesClicked();
  void JoinReader();
  void ShowSourceProblem();

  TileSource* source_;
  MapWidget* map_;
  QLineEdit* goTo_;
  QLabel* goToMessage_;
  QLabel* status_;
  std::function<geodesy::CornerTextOptions()> notation_;
  // Degrees in notation_'s form, or a grid reference; chosen in the place menu.
  PositionNotation positionNotation_ = PositionNotation::kDegrees;

  QPushButton* openLine_;
  QPushButton* recentLines_;
  QLabel* marginLabel_;
  QSpinBox* margin_;
  QPushButton* saveTiles_;
  QLabel* tileCount_;
  QLabel* gapNotice_;
  QLabel* saveMessage_;
  QToolButton* measure_;
  QLabel* measureLabel_;
  QLabel* lineInfo_;
  TerrainControls* terrain_;
  ImageryControls* imagery_;
  PlaceFinder* finder_ = nullptr;
  QtMapDialogs qtDialogs_;
  QtTerrainDialogs qtTerrainDialogs_;
  QtLineDialogs qtLineDialogs_;
  MapDialogs* dialogs_;
  TerrainDialogs* terrainDialogs_;
  LineDialogs* lineDialogs_;
  // The lines shown, and the reading under way.
  OpenLines lines_;
  OpenLinesPanel* linesPanel_;
  ProfileStrip* profileStrip_;
  // The railways' figures under the mouse, and the note that shows them.
  RailwayHovers hovers_;
  PointerNote* railFigures_;
  int profileLineId_ = 0;
  QString recentRead_;  // the file being read from Recent lines, if one is  // the line whose
                        // profile the strip shows, 0: none
  std::thread reader_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  QProgressDialog* progress_ = nullptr;
  // The tile server value that was refused, if one was.
  std::optional<QString> refusedServer_;
  QTimer progressDelay_;
  bool busyCursor_ = false;
};

}  // namespace tilor::map
