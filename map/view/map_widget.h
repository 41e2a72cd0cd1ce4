#pragma once
// The map: paints the map tiles it has (or a scaled parent tile, or a plain
// background), the world tile grid from zoom 11, overlays and the picked
// tile, all from geographic positions through the view's own mapping; turns
// dragging, the wheel and keys into view changes and a click into the place
// clicked. Never waits for the network.

#include <QColor>
#include <QMap>
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map/view/line_drawing.h"
#include "map/view/line_start.h"
#include "map/view/web_mercator.h"
#include "map/view/world_tile_grid.h"

class QLabel;
class QPainter;

namespace tilor::map {

class TileSource;

// A marked place with its name, such as a station beside a railway.
struct MapLabel {
  geodesy::LatLon position;
  QString text;
};

// The edges of a line on a bridge, and the band under its dashes in a tunnel.
inline const QColor kBridgeCasing(35, 35, 35);
inline const QColor kTunnelBand(255, 255, 255, 210);

// Extra drawing on the map: lines, shaded world tiles and marked places, in
// geographic positions, in one colour.
struct MapOverlay {
  std::vector<std::vector<geodesy::LatLon>> lines;
  // Lines of any size, drawn at the level of detail of the zoom shown.
  std::shared_ptr<const LineDrawing> drawing;
  std::vector<geodesy::TileNumbers> shadedTiles;
  QColor color{0, 90, 200};
  std::vector<MapLabel> labels;
  // Stretches of the lines drawn as what carries them: cased on bridges,
  // dashed in tunnels.
  std::vector<std::vector<geodesy::LatLon>> bridges;
  std::vector<std::vector<geodesy::LatLon>> tunnels;
  // Where railways start: an arrow along the line from its start, "km 0".
  std::vector<LineStart> starts;
};

inline constexpr int kGridMinZoom = 11;
// Share of the window a tile fills when the map centres on it.
inline constexpr double kTileShareOfWindow = 1.0 / 3.0;

class MapWidget : public QWidget {
  Q_OBJECT

 public:
  MapWidget(TileSource& source, QWidget* parent = nullptr);

  const MapView& View() const { return view_; }
  // Centres the map on `position` at `zoom`.
  void CenterOn(const geodesy::LatLon& position, int zoom);
  // Marks the tile as picked (its outline drawn), leaving the view as it is.
  void MarkTile(const geodesy::TileNumbers& tile);
  // Marks the tile as picked; unless the whole tile shows already (from the
  // grid's zoom on), centres on it at a zoom where it fills about a third of
  // the window.
  void ShowTile(const geodesy::TileNumbers& tile);
  std::optional<geodesy::TileNumbers> PickedTile() const;
  // The zoom at which ShowTile shows the picked tile when it moves the view
  // (the view's zoom when nothing is picked).
  int PickedTileZoom() const;

  // Overlays by name, drawn in name order under the picked tile.
  void SetOverlay(const QString& name, const MapOverlay& overlay);
  void RemoveOverlay(const QString& name);
  // The overlay of that name, or nullptr.
  const MapOverlay* Overlay(const QString& name) const;

  // Drawn over the map tiles and under the tile grid and the overlays (the
  // relief); empty for nothing.
  using Underlay = std::function<void(QPainter&, const MapView&)>;
  void SetUnderlay(Underlay underlay) {
    underlay_ = std::move(underlay);
    update();
  }

  // Other imagery: `base` drawn instead of the map tiles (which are then not
  // asked for), `over` drawn over the base; both under the underlay. Empty
  // functions: the map tiles alone.
  struct TileLayers {
    Underlay base;
    Underlay over;
  };
  void SetTileLayers(TileLayers layers);

  // Whether the short notice about tiles that could not be loaded shows.
  bool NoticeShown() const;
  // The notice about the source as a whole (a pause the server asked for, a
  // tile server that was refused), or empty when none shows.
  QString SourceNotice() const;
  // A lasting problem of the source to show, in the current language; empty
  // for none. The caller sets it again after a language switch.
  void SetSourceProblem(const QString& text);
  // The credit for the map's tiles in the corner; the caller hides it or
  // changes its text as the source asks.
  QLabel* Attribution() const { return attribution_; }

  // While measuring, a drag draws a path instead of moving the map; a drag
  // with Shift always does.
  void SetMeasuring(bool measuring) { measuring_ = measuring; }
  const std::vector<geodesy::LatLon>& MeasuredPath() const { return path_; }
  void ClearPath();

  // A mark at one place (the place gone to), or none.
  void SetMarker(const std::optional<geodesy::LatLon>& position);
  const std::optional<geodesy::LatLon>& Marker() const { return marker_; }
  // The place under the mouse now, while the mouse is over the map.
  std::optional<geodesy::LatLon> PlaceUnderMouse() const;

 signals:
  void PointerMoved(tilor::geodesy::LatLon position);
  // A click that picks no tile by dragging: where it was.
  void PlaceClicked(tilor::geodesy::LatLon position);
  // The view moved or zoomed, by the user or by the program.
  void ViewMoved();
  // The measured path grew or was cleared.
  void PathChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetView(const MapView& view);
  void ViewChanged();
  void UpdateNotice();
  void PlaceLabels();
  void PaintMapTiles(QPainter& painter);
  void PaintGrid(QPainter& painter);
  void PaintOverlays(QPainter& painter);
  void PaintDrawing(QPainter& painter, const LineDrawing& drawing);
  void PaintLabels(QPainter& painter, const MapOverlay& overlay);
  void PaintStructures(QPainter& painter, const MapOverlay& overlay);
  void PaintStarts(QPainter& painter, const MapOverlay& overlay);
  // A shaded tile's corners A, B, C, D.
  struct ShadedTile {
    std::array<FixedPoint, 4> corners;
  };
  void PaintShades(QPainter& painter, const std::vector<ShadedTile>& shades);
  void PaintPicked(QPainter& painter);
  void PaintMarker(QPainter& painter);
  void PaintPath(QPainter& painter);
  QPolygonF ScreenPolygon(const std::vector<geodesy::LatLon>& positions) const;
  const std::vector<TileOutline>& GridOutlines();

  TileSource& source_;
  MapView view_;
  Underlay underlay_;
  TileLayers tileLayers_;
  std::optional<TileOutline> picked_;
  QMap<QString, MapOverlay> overlays_;
  QMap<QString, std::vector<ShadedTile>> shadedOutlines_;
  std::vector<TileOutline> grid_;
  bool gridStale_ = true;
  bool requestScheduled_ = false;
  QLabel* attribution_;
  QLabel* notice_;
  QLabel* sourceNotice_;
  QString sourceProblem_;
  std::optional<geodesy::LatLon> marker_;
  bool measuring_ = false;
  bool drawingPath_ = false;
  std::vector<geodesy::LatLon> path_;
  QPoint lastPathPos_;
  std::optional<QPoint> pointer_;  // the mouse over the map, in window pixels
  QPoint pressPos_;
  QPoint lastPos_;
  bool pressed_ = false;
  bool dragging_ = false;
  int wheelRemainder_ = 0;
};

}  // namespace tilor::map
