#pragma once
// The lines' part of the map window: Open line…, Recent lines, the margin,
// the tile count and Save tiles…, the ruler, the panel of the open lines, the
// railway's profile strip and its figures beside the mouse. It reads the line
// files in the background and draws the lines on the map; the window places
// its controls and tells it where the mouse is.

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "map/lines/open_lines.h"
#include "map/lines/railway_hovers.h"
#include "map/view/latest_job.h"

class QLabel;
class QProgressDialog;
class QPushButton;
class QSettings;
class QSpinBox;
class QToolButton;

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class LineDialogs;
class MapDialogs;
class MapWidget;
class OpenLinesPanel;
class PointerNote;
class ProfileStrip;
struct LoadedLine;

// The overlay of an open line: "line 1", "line 2", ... by the line's id.
QString LineOverlayName(int id);
// The overlay marking the place the mouse points at on the profile strip.
inline constexpr char kProfilePlaceOverlay[] = "profile place";

class LineControls : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<MapDialogs&()> dialogs;
    std::function<LineDialogs&()> lineDialogs;
    // Where the message after Save tiles… goes.
    QLabel* saveMessage = nullptr;
  };
  // The controls are made on `window`, whose title names the files open;
  // the margin, the profile's gradient base and the recent lines come from
  // the settings.
  LineControls(MapWidget& map, Hooks hooks, QWidget* window);
  ~LineControls() override;

  QPushButton* OpenLineButton() const { return openLine_; }
  QPushButton* RecentLinesButton() const { return recentLines_; }
  QLabel* MarginLabel() const { return marginLabel_; }
  QSpinBox* MarginBox() const { return margin_; }
  QPushButton* SaveTilesButton() const { return saveTiles_; }
  QLabel* TileCountLabel() const { return tileCount_; }
  QToolButton* MeasureButton() const { return measure_; }
  QLabel* MeasureLabel() const { return measureLabel_; }
  QLabel* LineInfo() const { return lineInfo_; }
  QLabel* RailFigures() const;
  OpenLinesPanel* Panel() const { return linesPanel_; }
  ProfileStrip* ProfileView() const { return profileStrip_; }

  const OpenLines& Lines() const { return lines_; }
  // Takes the line of that id off the map.
  void RemoveLine(int id);
  // Shows the profile of the `index`th line of the railway in the strip.
  void ShowProfileOf(size_t index);
  // The elevation files the railway's heights come from; null: none.
  void SetTerrain(std::shared_ptr<const services::TerrainService> terrain);
  // Fills the "Recent lines" menu from the settings (as it opens).
  void FillRecentLines();
  // Opens a file dropped on the window as Open line… would.
  void OpenDropped(const QString& path);
  // Whether a line file is being read in the background.
  bool LineReading() const { return reader_.Busy(); }
  // Gives up the line file being read; the map stays as it was.
  void CancelLineRead();

  // The railway's figures beside the mouse at `position`, and the same place
  // on the profile when it is on the line profiled.
  void PointAt(const geodesy::LatLon& position);
  // The mouse is off the map: neither shows.
  void PointAway();
  // The texts follow a language switch.
  void Retranslate();
  // Keeps the margin for the next window.
  void SaveState(QSettings& settings) const;

 signals:
  // What the status line tells of the place under the mouse has changed.
  void StatusChanged();

 private:
  void SetToolTips();
  void ShowPathMeasure();
  // The line's file name, length and points beside the status, and the
  // files' names in the window's title.
  void ShowLineInfo();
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
  // The reading has ended or is given up: its progress box and busy pointer go.
  void EndReading();

  MapWidget& map_;
  Hooks hooks_;
  QWidget* window_;
  QPushButton* openLine_;
  QPushButton* recentLines_;
  QLabel* marginLabel_;
  QSpinBox* margin_;
  QPushButton* saveTiles_;
  QLabel* tileCount_;
  QToolButton* measure_;
  QLabel* measureLabel_;
  QLabel* lineInfo_;
  OpenLinesPanel* linesPanel_;
  ProfileStrip* profileStrip_;
  // The lines shown, and the reading under way.
  OpenLines lines_;
  // The railways' figures under the mouse, and the note that shows them.
  RailwayHovers hovers_;
  PointerNote* railFigures_;
  // The line whose profile the strip shows, 0: none.
  int profileLineId_ = 0;
  QString recentRead_;  // the file being read from Recent lines, if one is
  QProgressDialog* progress_ = nullptr;
  QTimer progressDelay_;
  bool busyCursor_ = false;
  LatestJob<std::shared_ptr<LoadedLine>> reader_;
};

}  // namespace tilor::map
