/*
 * Draws a pannable, zoomable tile map with its grid, overlays, marker and path, and turns mouse,
 * wheel and key input into view changes or signals. Panning, zooming and centring pass through
 * SetView, which clamps the view and hands on to ViewChanged; that repaints, announces the move
 * and schedules one request to the tile source. Arriving tiles trigger another repaint, and
 * paintEvent reads whatever images the source holds by then. Positions are kept as latitude and
 * longitude or in fixed units and become screen pixels during painting, so they follow view_
 * without being updated themselves.
 */
#include "map/view/map_widget.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "geodesy/tile_corners.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/view/scale_bar.h"
#include "map/view/tile_source.h"

namespace tilor::map {

namespace {

const QColor kBackground(242, 239, 233);  // the colour of land on most map styles
const QColor kGridColor(60, 60, 60, 150);
const QColor kPickedColor(220, 0, 0);
const QColor kNoticeColor(160, 0, 0);
constexpr int kParentLevels = 4;      // how far up a parent tile may be scaled from
constexpr int kGridLatticeStep = 12;  // px between located points; tiles are >= 27 px from zoom 11
// An 800 x 600 map at zoom 11 shows about 30 x 22 tiles; the limit bounds the
// work on a very large screen.
constexpr std::size_t kGridTileLimit = 6000;
// The length is the longer side of the tile's bounding box on screen, as measured in GridOutlines.
constexpr int kLargeOnScreen = 200;  // px; a side this long gets inner points
constexpr int kPointsPerLongSide = 8;
constexpr int kKeyPanPixels = 96;
// In the units of QWheelEvent::angleDelta, eighths of a degree: 120 is 15 degrees.
constexpr int kWheelStep = 120;  // one notch of a common wheel
constexpr int kLabelMargin = 4;
constexpr int kPickedPenWidth = 3;
constexpr int kGridLabelPixels = 10;     // font size of the tile numbers
constexpr int kCornerLetterPixels = 16;  // font size of the letters A-D
constexpr double kLetterDistance = 14;   // px from a corner to the middle of its letter
constexpr double kLetterBox = 20;        // px, side of the box a letter is centred in
constexpr int kShadeAlpha = 70;          // of 255: shaded tiles let the map show through
constexpr int kLinePenWidth = 2;
constexpr int kCasingWidth = 2;    // px of a bridge's edge on each side of the line
constexpr double kStartArrow = 7;  // px: the start's arrowhead, and its distance from the start
// Marked places: dots from kLabelMinZoom, their names from kLabelNameMinZoom,
// where they no longer crowd each other.
constexpr int kLabelMinZoom = 8;
constexpr int kLabelNameMinZoom = 11;
constexpr int kLabelPixels = 12;
constexpr double kLabelDotRadius = 4;
constexpr double kLabelReach = 200;  // px beyond the edges where a name may still show
const QSize kMinimumMapSize(200, 150);
const QColor kMarkerColor(20, 20, 160);
constexpr double kMarkerRadius = 9;  // px
constexpr int kMarkerPenWidth = 2;
const QColor kPathColor(120, 0, 140);
constexpr int kPathPenWidth = 2;
constexpr double kPathEndRadius = 3;  // px
// Counted as horizontal plus vertical distance, so 3 px right and 1 px down is enough.
constexpr int kPathStep = 4;          // px the mouse moves before the path takes a point

QPointF ToQt(const WorldPixel& pixel) {
  return {pixel.x, pixel.y};
}

// Whether every corner of `label` lies inside the closed `outline`.
bool LabelFits(const QPolygonF& outline, const QRectF& label) {
  // Tests the four corners and not the edges between them, which is enough while the outline's
  // sides are nearly straight at label size.
  for (const QPointF& corner :
       {label.topLeft(), label.topRight(), label.bottomLeft(), label.bottomRight()}) {
    if (!outline.containsPoint(corner, Qt::OddEvenFill)) return false;
  }
  return true;
}

QLabel* FloatingLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  // Clicks, drags and wheel turns over a label reach the map beneath it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Plain text: these labels show values from settings and servers, which
  // must never be read as markup (an image tag would make Qt load a file).
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(true);
  label->setMargin(2);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 200));
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

}  // namespace

// Keeps a reference to the source, which must outlive the widget. The three labels are children of
// the widget, so Qt deletes them with it.
MapWidget::MapWidget(TileSource& source, QWidget* parent)
    : QWidget(parent),
      source_(source),
      attribution_(FloatingLabel(this, "MapAttribution", "© OpenStreetMap contributors")),
      notice_(FloatingLabel(this, "MapNotice", "Some map tiles could not be loaded.")),
      sourceNotice_(FloatingLabel(this, "MapSourceNotice", "")) {
  // Without tracking, Qt sends move events only while a button is held, and PointerMoved and
  // PlaceUnderMouse would miss a mouse that merely hovers.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(kMinimumMapSize);
  for (QLabel* notice : {notice_, sourceNotice_}) {
    QPalette palette = notice->palette();
    palette.setColor(QPalette::WindowText, kNoticeColor);
    notice->setPalette(palette);
    notice->hide();
  }
  sourceNotice_->setWordWrap(true);
  view_.width = width();
  view_.height = height();
  // The centre is in world pixels of the view's own zoom, so this starts at the middle of the
  // world. Whoever changes the zoom must convert the centre with it.
  view_.center = {WorldPixels(view_.zoom) / 2, WorldPixels(view_.zoom) / 2};
  // An arrival can end a failure as well as bring a picture, so the notice is refreshed along with
  // the map. A failure brings nothing new to draw and updates the notice alone.
  connect(&source_, &TileSource::TileArrived, this, [this](MapTile) {
    UpdateNotice();
    update();
  });
  connect(&source_, &TileSource::TileFailed, this, [this](MapTile) { UpdateNotice(); });
  connect(&source_, &TileSource::PauseChanged, this, &MapWidget::UpdateNotice);
}

void MapWidget::CenterOn(const geodesy::LatLon& position, int zoom) {
  MapView view = view_;
  // The zoom is clamped before the position is converted. World pixels double with each level, so
  // a centre computed for an unclamped zoom would lie somewhere else at the clamped one.
  view.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  view.center = PixelFromLatLon(position, view.zoom);
  SetView(view);
}

// A tile that has no outline clears the earlier mark, since picked_ then becomes empty.
void MapWidget::MarkTile(const geodesy::TileNumbers& tile) {
  picked_ = OutlineOfTile(tile, kPointsPerLongSide);
  update();
}

// Encloses the marked tile's four corners in a box of latitudes and longitudes and asks for the
// zoom at which it takes the share kTileShareOfWindow of the window. Without a marked tile the
// current zoom is returned.
int MapWidget::PickedTileZoom() const {
  if (!picked_) return view_.zoom;
  geodesy::LatLon southWest = picked_->corners[0];
  geodesy::LatLon northEast = picked_->corners[0];
  for (const geodesy::LatLon& corner : picked_->corners) {
    southWest = {std::min(southWest.lat, corner.lat), std::min(southWest.lon, corner.lon)};
    northEast = {std::max(northEast.lat, corner.lat), std::max(northEast.lon, corner.lon)};
  }
  // A widget not laid out yet may have no size; at least 1 px is passed on.
  return ZoomToFill(southWest, northEast, std::max(1, width()), std::max(1, height()),
                    kTileShareOfWindow);
}

// Marks the tile, then moves the view only if the tile is not already well in sight. A tile
// without an outline leaves the view alone.
void MapWidget::ShowTile(const geodesy::TileNumbers& tile) {
  MarkTile(tile);
  if (!picked_) return;
  geodesy::LatLon southWest = picked_->corners[0];
  geodesy::LatLon northEast = picked_->corners[0];
  for (const geodesy::LatLon& corner : picked_->corners) {
    southWest = {std::min(southWest.lat, corner.lat), std::min(southWest.lon, corner.lon)};
    northEast = {std::max(northEast.lat, corner.lat), std::max(northEast.lon, corner.lon)};
  }
  // The view stays where the user put it while the whole tile shows in it
  // at a zoom where tiles can be told apart.
  const WorldPixel a = view_.ScreenFromLatLon(southWest);
  const WorldPixel b = view_.ScreenFromLatLon(northEast);
  // South lies lower on the screen and so has the larger y; taking the minimum and maximum of both
  // points makes their order irrelevant. In an 800 x 600 window a box from (100, 200) to (160,
  // 250) keeps the view, while one starting at x = -5 recentres it.
  if (view_.zoom >= kGridMinZoom && std::min(a.x, b.x) >= 0 && std::min(a.y, b.y) >= 0 &&
      std::max(a.x, b.x) <= width() && std::max(a.y, b.y) <= height()) {
    return;
  }
  const geodesy::LatLon middle{(southWest.lat + northEast.lat) / 2,
                               (southWest.lon + northEast.lon) / 2};
  CenterOn(middle, ZoomToFill(southWest, northEast, std::max(1, width()), std::max(1, height()),
                              kTileShareOfWindow));
}

std::optional<geodesy::TileNumbers> MapWidget::PickedTile() const {
  if (!picked_) return std::nullopt;
  return picked_->tile;
}

// An overlay already stored under this name is replaced. overlays_ and shadedOutlines_ share their
// keys and must be changed together, because PaintOverlays looks up the shades by the overlay's
// name.
void MapWidget::SetOverlay(const QString& name, const MapOverlay& overlay) {
  overlays_.insert(name, overlay);
  // The corners of the shaded tiles are converted once, not at every paint.
  std::vector<ShadedTile>& shades = shadedOutlines_[name];
  shades.clear();
  shades.reserve(overlay.shadedTiles.size());
  for (const geodesy::TileNumbers& tile : overlay.shadedTiles) {
    const std::optional<TileOutline> outline = OutlineOfTile(tile, 1);
    // Tiles without an outline are left out, so an index into the shades need not match one into
    // overlay.shadedTiles.
    if (!outline) continue;
    ShadedTile& shade = shades.emplace_back();
    for (std::size_t i = 0; i < shade.corners.size(); ++i) {
      shade.corners[i] = FixedFromLatLon(outline->corners[i]);
    }
  }
  update();
}

void MapWidget::RemoveOverlay(const QString& name) {
  overlays_.remove(name);
  shadedOutlines_.remove(name);
  update();
}

// The pointer leads into overlays_, so use it before the next SetOverlay or RemoveOverlay. It is
// null for an unknown name.
const MapOverlay* MapWidget::Overlay(const QString& name) const {
  const auto found = overlays_.constFind(name);
  return found == overlays_.constEnd() ? nullptr : &found.value();
}

// Goes through ViewChanged because a base layer decides whether map tiles are requested. ViewMoved
// is therefore emitted too, although the view stays where it is.
void MapWidget::SetTileLayers(TileLayers layers) {
  tileLayers_ = std::move(layers);
  ViewChanged();
}

bool MapWidget::NoticeShown() const {
  // isHidden reads the label's own state; isVisible would be false whenever the window itself is
  // not shown.
  return !notice_->isHidden();
}

QString MapWidget::SourceNotice() const {
  return sourceNotice_->isHidden() ? QString() : sourceNotice_->text();
}

// An empty text clears the problem. While the source is paused the text is kept but not shown, and
// it returns when the pause ends.
void MapWidget::SetSourceProblem(const QString& text) {
  sourceProblem_ = text;
  UpdateNotice();
}

void MapWidget::SetMarker(const std::optional<geodesy::LatLon>& position) {
  marker_ = position;
  update();
}

void MapWidget::ClearPath() {
  path_.clear();
  update();
  emit PathChanged();
}

// The mouse position is kept in pixels and converted on request, so the answer is right even after
// the map moved under a resting mouse. It is empty while the mouse is outside the widget.
std::optional<geodesy::LatLon> MapWidget::PlaceUnderMouse() const {
  if (!pointer_) return std::nullopt;
  return view_.LatLonAt(pointer_->x(), pointer_->y());
}

void MapWidget::SetView(const MapView& view) {
  view_ = Clamped(view);
  ViewChanged();
}

// Must follow each change to the view, its size or the tile layers: it invalidates the cached
// grid, repaints and tells listeners at once, but puts off the tile request. Three drag steps in
// one turn emit ViewMoved three times and call SetWanted once, with the last view.
void MapWidget::ViewChanged() {
  gridStale_ = true;
  update();
  emit ViewMoved();
  // Several changes in one turn of the event loop (showing the window and
  // centring it, a fast drag) ask the source once, for the view they end in.
  if (requestScheduled_) return;
  requestScheduled_ = true;
  // With this as the context object, the call is dropped if the widget is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the source is called, so that a view change made during that call can
    // schedule a request of its own.
    requestScheduled_ = false;
    // A base of other imagery: the map tiles are not shown, nor asked for.
    if (isVisible()) {
      source_.SetWanted(tileLayers_.base ? std::vector<MapTile>{} : TilesInView(view_));
    }
    UpdateNotice();
  });
}

void MapWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A hidden map asks for no tiles, so the request is made up for here.
  ViewChanged();
}

// Judges the tiles in the current view alone: panning away from a failed tile hides the notice,
// and panning back shows it again. A base layer suppresses it, since the map tiles are not drawn
// then.
void MapWidget::UpdateNotice() {
  bool failed = false;
  for (const MapTile& tile : TilesInView(view_)) failed = failed || source_.Failed(tile);
  failed = failed && !tileLayers_.base;
  notice_->setVisible(failed);
  // A pause the server asked for, else a lasting problem of the source.
  QString source = sourceProblem_;
  if (source_.Paused()) {
    source = QString::fromStdString(i18n::Current(i18n::rsTilesPaused))
                 .arg(source_.PausedUntil().time().toString("HH:mm:ss"));
  }
  sourceNotice_->setText(source);
  sourceNotice_->setVisible(!source.isEmpty());
  // Comes last because the positions depend on the new texts and on which notices are hidden.
  PlaceLabels();
}

// Needs the widget's size and the labels' final texts, so it runs after a resize and at the end of
// UpdateNotice.
void MapWidget::PlaceLabels() {
  attribution_->adjustSize();
  attribution_->move(width() - attribution_->width(), height() - attribution_->height());
  notice_->adjustSize();
  notice_->move((width() - notice_->width()) / 2, kLabelMargin);
  // Below the tile notice when both show; on one line where it fits, else
  // wrapped to the map's width.
  const int natural = sourceNotice_->fontMetrics().horizontalAdvance(sourceNotice_->text()) +
                      2 * (sourceNotice_->margin() + sourceNotice_->frameWidth()) + 1;
  // In a map 800 px wide the limit is 792: a text needing 300 px stays on one line, one needing
  // 900 px is wrapped at 792. The inner maximum keeps the upper bound from falling below 1, where
  // std::clamp would be undefined.
  const int noticeWidth = std::clamp(natural, 1, std::max(1, width() - 2 * kLabelMargin));
  sourceNotice_->resize(noticeWidth, sourceNotice_->heightForWidth(noticeWidth));
  // Reads the tile notice's geometry, so that label must have been placed already.
  const int top = notice_->isHidden() ? kLabelMargin : notice_->geometry().bottom() + kLabelMargin;
  sourceNotice_->move((width() - sourceNotice_->width()) / 2, top);
}

void MapWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The pause text is translated when it is set, so it has to be built again in the new language.
  if (event->type() == QEvent::LanguageChange) UpdateNotice();
}

// ---------------------------------------------------------------- Painting

void MapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Later steps cover earlier ones: tiles first, then the layers above them, the grid, overlays,
  // picked tile, marker, path and scale. The steps share one painter and inherit its pen, brush
  // and font, so a step that needs its own must set them.
  painter.fillRect(rect(), kBackground);
  if (tileLayers_.base) {
    tileLayers_.base(painter, view_);
  } else {
    PaintMapTiles(painter);
  }
  if (tileLayers_.over) tileLayers_.over(painter, view_);
  if (underlay_) underlay_(painter, view_);
  // Switched on after the map tiles, whose edges would otherwise be blended with the background
  // and show as seams.
  painter.setRenderHint(QPainter::Antialiasing);
  if (view_.zoom >= kGridMinZoom) PaintGrid(painter);
  PaintOverlays(painter);
  PaintPicked(painter);
  PaintMarker(painter);
  PaintPath(painter);
  PaintScale(painter, rect(), view_, kGridMinZoom);
}

void MapWidget::PaintMapTiles(QPainter& painter) {
  if (!source_.Enabled()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const MapTile& tile : TilesInView(view_)) {
    const QPointF topLeft =
        ToQt(view_.ScreenFromWorld({double(tile.x) * kTilePixels, double(tile.y) * kTilePixels}));
    const QRectF target(topLeft, QSizeF(kTilePixels, kTilePixels));
    if (const QImage* image = source_.Image(tile)) {
      painter.drawImage(target, *image);
      continue;
    }
    // A parent tile scaled up stands in until the tile arrives.
    for (int up = 1; up <= kParentLevels && tile.zoom - up >= 0; ++up) {
      // Tries the nearest parent first, as it is the sharpest. For x = 13 and up = 2 the parent is
      // 13 >> 2 = 3, whose children at this zoom start at 12; the tile covers a quarter of the
      // parent's width, beginning one quarter from its left edge. If no parent is loaded, the
      // background shows.
      const MapTile parent{tile.zoom - up, tile.x >> up, tile.y >> up};
      const QImage* image = source_.Image(parent);
      if (!image) continue;
      const double part = double(kTilePixels) / (1 << up);
      const QRectF source((tile.x - (parent.x << up)) * part, (tile.y - (parent.y << up)) * part,
                          part, part);
      painter.drawImage(target, *image, source);
      break;
    }
  }
}

// Projects the points alone and leaves straight lines between them; a long curved edge needs inner
// points in its input.
QPolygonF MapWidget::ScreenPolygon(const std::vector<geodesy::LatLon>& positions) const {
  QPolygonF polygon;
  for (const geodesy::LatLon& position : positions)
    polygon << ToQt(view_.ScreenFromLatLon(position));
  return polygon;
}

// Builds the outlines once per view and reuses them for repaints that leave it unchanged, such as
// a moved marker. The reference is to grid_, which the next rebuild overwrites.
const std::vector<TileOutline>& MapWidget::GridOutlines() {
  if (!gridStale_) return grid_;
  grid_.clear();
  for (const geodesy::TileNumbers& tile :
       WorldTilesInView(view_, kGridLatticeStep, kGridTileLimit)) {
    if (auto outline = OutlineOfTile(tile, 1)) {
      // A cheap outline without inner points is measured first. A side of 150 px stays straight,
      // while one of 300 px is outlined again with kPointsPerLongSide points so that its curve
      // shows.
      const QRectF box = ScreenPolygon(outline->ring).boundingRect();
      if (std::max(box.width(), box.height()) > kLargeOnScreen) {
        outline = OutlineOfTile(tile, kPointsPerLongSide);
      }
      if (outline) grid_.push_back(*outline);
    }
  }
  gridStale_ = false;
  return grid_;
}

void MapWidget::PaintGrid(QPainter& painter) {
  painter.setPen(QPen(kGridColor, 1));
  painter.setBrush(Qt::NoBrush);
  QFont font = painter.font();
  font.setPixelSize(kGridLabelPixels);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  for (const TileOutline& outline : GridOutlines()) {
    const QPolygonF polygon = ScreenPolygon(outline.ring);
    // A polyline is not closed by the painter, so the ring has to end on its first point.
    painter.drawPolyline(polygon);
    const QString label = QString::number(outline.tile.x) + "\n" + QString::number(outline.tile.z);
    // The outline of a tile is skewed on the map: its bounding box is wider
    // than the tile, so the label must fit inside the outline itself.
    const QRectF box = polygon.boundingRect();
    QRectF needed = metrics.boundingRect(QRect(), Qt::AlignCenter, label);
    // A text of 40 x 24 px needs 48 x 32 px with its margins. If that does not fit, the tile is
    // drawn without numbers.
    needed.adjust(-kLabelMargin, -kLabelMargin, kLabelMargin, kLabelMargin);
    needed.moveCenter(box.center());
    if (LabelFits(polygon, needed)) painter.drawText(box, Qt::AlignCenter, label);
  }
}

// Finishes one overlay before starting the next. Within an overlay, structures come after the
// lines they cover and the names come last.
void MapWidget::PaintOverlays(QPainter& painter) {
  for (auto entry = overlays_.cbegin(); entry != overlays_.cend(); ++entry) {
    const MapOverlay& overlay = entry.value();
    QColor shade = overlay.color;
    shade.setAlpha(kShadeAlpha);
    painter.setPen(Qt::NoPen);
    // PaintShades sets no pen or brush and relies on these.
    painter.setBrush(shade);
    PaintShades(painter, shadedOutlines_.value(entry.key()));
    // Also the pen for PaintDrawing, which sets none itself.
    painter.setPen(QPen(overlay.color, kLinePenWidth));
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<geodesy::LatLon>& line : overlay.lines)
      painter.drawPolyline(ScreenPolygon(line));
    if (overlay.drawing) PaintDrawing(painter, *overlay.drawing);
    PaintStructures(painter, overlay);
    PaintStarts(painter, overlay);
    PaintLabels(painter, overlay);
  }
}

void MapWidget::PaintStructures(QPainter& painter, const MapOverlay& overlay) {
  painter.setBrush(Qt::NoBrush);
  // A bridge: the line between two dark edges.
  for (const std::vector<geodesy::LatLon>& bridge : overlay.bridges) {
    const QPolygonF polygon = ScreenPolygon(bridge);
    // The dark line is 2 + 2 * 2 = 6 px wide and the coloured one 2 px, which leaves 2 px of edge
    // on each side. Flat caps keep the wide line from reaching past the bridge's ends.
    painter.setPen(
        QPen(kBridgeCasing, kLinePenWidth + 2 * kCasingWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawPolyline(polygon);
    painter.setPen(QPen(overlay.color, kLinePenWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawPolyline(polygon);
  }
  // A tunnel: the line in dashes over a pale band that hides the solid line.
  for (const std::vector<geodesy::LatLon>& tunnel : overlay.tunnels) {
    const QPolygonF polygon = ScreenPolygon(tunnel);
    painter.setPen(QPen(kTunnelBand, kLinePenWidth + 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawPolyline(polygon);
    painter.setPen(QPen(overlay.color, kLinePenWidth, Qt::DashLine, Qt::FlatCap));
    painter.drawPolyline(polygon);
  }
}

void MapWidget::PaintStarts(QPainter& painter, const MapOverlay& overlay) {
  for (const LineStart& start : overlay.starts) {
    const QPointF at = ToQt(view_.ScreenFromLatLon(start.at));
    const QPointF toward = ToQt(view_.ScreenFromLatLon(start.toward));
    const QPointF along = toward - at;
    const double length = std::hypot(along.x(), along.y());
    // Both points fall on the same spot, so there is no direction, and the division below would be
    // by zero.
    if (length <= 0) continue;
    // An arrowhead ahead of the start, pointing along the line.
    const QPointF unit = along / length;
    const QPointF side(-unit.y(), unit.x());
    // The tip is 14 px from the start and the arrow's base 7 px, with corners 3.5 px to either
    // side, so the head stays clear of the dot of radius 4.
    const QPointF tip = at + unit * (kStartArrow * 2);
    const QPointF back = at + unit * kStartArrow;
    const QPolygonF arrow{tip, back + side * (kStartArrow / 2), back - side * (kStartArrow / 2)};
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(overlay.color);
    painter.drawPolygon(arrow);
    painter.drawEllipse(at, kLabelDotRadius, kLabelDotRadius);
    QFont font = painter.font();
    font.setPixelSize(kLabelPixels);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(overlay.color);
    // The text on the side away from the line.
    painter.drawText(at - unit * (kStartArrow * 2) + QPointF(-kStartArrow, kLabelPixels / 3.0),
                     i18n::Q(i18n::rsProfileCursor).arg(0));
  }
  painter.setBrush(Qt::NoBrush);
}

void MapWidget::PaintLabels(QPainter& painter, const MapOverlay& overlay) {
  if (overlay.labels.empty() || view_.zoom < kLabelMinZoom) return;
  const bool named = view_.zoom >= kLabelNameMinZoom;
  QFont font = painter.font();
  font.setPixelSize(kLabelPixels);
  painter.setFont(font);
  const QRectF screen = QRectF(rect());
  for (const MapLabel& label : overlay.labels) {
    const WorldPixel pixel = view_.ScreenFromLatLon(label.position);
    const QPointF at(pixel.x, pixel.y);
    // A dot just outside the view is kept, because its name may reach into it.
    if (!screen.adjusted(-kLabelReach, -kLabelReach, kLabelReach, kLabelReach).contains(at)) {
      continue;
    }
    // Set again for each label, since drawing a name changes the pen and brush.
    painter.setPen(QPen(overlay.color, kLinePenWidth));
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, kLabelDotRadius, kLabelDotRadius);
    if (!named || label.text.isEmpty()) continue;
    // Dark text on a light halo reads on any map tile.
    const QPointF textAt = at + QPointF(kLabelDotRadius + 3, kLabelPixels / 3.0);
    // Text as a path can be stroked: the 3 px pale stroke is centred on the letters' edges and the
    // dark fill covers its inner half, leaving about 1.5 px of halo.
    QPainterPath path;
    path.addText(textAt, font, label.text);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawPath(path);
  }
  painter.setBrush(Qt::NoBrush);
}

void MapWidget::PaintShades(QPainter& painter, const std::vector<ShadedTile>& shades) {
  // Fixed units are world pixels at kFixedZoom, so a view three levels below it has a scale of
  // 1/8. Multiplying and subtracting the view's corner replaces a full projection for each corner.
  const double scale = std::ldexp(1.0, view_.zoom - kFixedZoom);  // px per fixed unit
  const WorldPixel topLeft = view_.WorldFromScreen(0, 0);
  const QRectF screen = QRectF(rect());
  std::array<QPointF, 4> corners;
  for (const ShadedTile& shade : shades) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      corners[i] = {shade.corners[i].x * scale - topLeft.x, shade.corners[i].y * scale - topLeft.y};
    }
    const auto [left, right] =
        std::minmax({corners[0].x(), corners[1].x(), corners[2].x(), corners[3].x()});
    const auto [top, bottom] =
        std::minmax({corners[0].y(), corners[1].y(), corners[2].y(), corners[3].y()});
    // Compares bounding boxes: a tile that touches the edge is still drawn.
    if (right < screen.left() || left > screen.right() || bottom < screen.top() ||
        top > screen.bottom()) {
      continue;
    }
    painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
  }
}

// Picks the level of detail for the zoom and draws those of its runs whose bounding box meets the
// view, so far-off parts cost one comparison per run and not one per point.
void MapWidget::PaintDrawing(QPainter& painter, const LineDrawing& drawing) {
  const LineLevel& level = drawing.LevelFor(view_.zoom);
  const double scale = std::ldexp(1.0, view_.zoom - kFixedZoom);  // px per fixed unit
  const WorldPixel topLeft = view_.WorldFromScreen(0, 0);
  const WorldPixel bottomRight = view_.WorldFromScreen(width(), height());
  // The view in fixed units, widened by the pen so that no edge is cut.
  const double pad = kLinePenWidth;
  // The pad is in pixels and is divided along with the rest: 2 px at a scale of 1/8 widen the view
  // by 16 fixed units.
  const double left = (topLeft.x - pad) / scale;
  const double top = (topLeft.y - pad) / scale;
  const double right = (bottomRight.x + pad) / scale;
  const double bottom = (bottomRight.y + pad) / scale;
  QPolygonF polygon;
  polygon.reserve(kRunPoints);
  for (const LineRun& run : level.runs) {
    if (run.max.x < left || run.min.x > right || run.max.y < top || run.min.y > bottom) continue;
    polygon.clear();
    for (std::size_t i = run.begin; i < run.end; ++i) {
      const FixedPoint& point = level.points[i];
      polygon << QPointF(point.x * scale - topLeft.x, point.y * scale - topLeft.y);
    }
    // A polyline needs two points to be drawn; doubling a single one makes it show as a dot.
    if (polygon.size() == 1) polygon << polygon.front();
    painter.drawPolyline(polygon);
  }
}

void MapWidget::PaintPicked(QPainter& painter) {
  if (!picked_) return;
  painter.setPen(QPen(kPickedColor, kPickedPenWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(ScreenPolygon(picked_->ring));
  QFont font = painter.font();
  font.setPixelSize(kCornerLetterPixels);
  font.setBold(true);
  painter.setFont(font);
  const QPointF middle =
      ScreenPolygon({picked_->corners.begin(), picked_->corners.end()}).boundingRect().center();
  for (std::size_t i = 0; i < picked_->corners.size(); ++i) {
    const QPointF corner = ToQt(view_.ScreenFromLatLon(picked_->corners[i]));
    // The letter sits just outside its corner, away from the tile's middle.
    const QPointF away = corner - middle;
    const double length = std::max(1.0, std::hypot(away.x(), away.y()));
    // For a corner 30 px right of and 40 px below the middle the length is 50 and the factor 14 /
    // 50, which puts the letter 8.4 px right and 11.2 px down, 14 px from the corner. The minimum
    // length of 1 avoids a division by zero when the tile shrinks to a point.
    const QPointF at = corner + away * (kLetterDistance / length);
    const QRectF box(at - QPointF(kLetterBox, kLetterBox) / 2, QSizeF(kLetterBox, kLetterBox));
    // The outline's corners must be in the order of geodesy::kCorners, as the index picks the
    // letter.
    painter.drawText(box, Qt::AlignCenter, QString(QChar(geodesy::kCorners[i].letter)));
  }
}

void MapWidget::PaintMarker(QPainter& painter) {
  if (!marker_) return;
  const QPointF at = ToQt(view_.ScreenFromLatLon(*marker_));
  // A wider white ring goes under the coloured one, so the marker stands out on dark and light
  // tiles alike.
  painter.setPen(QPen(Qt::white, kMarkerPenWidth + 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
  painter.setPen(QPen(kMarkerColor, kMarkerPenWidth));
  painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
  painter.drawLine(at - QPointF(kMarkerRadius, 0), at + QPointF(kMarkerRadius, 0));
  painter.drawLine(at - QPointF(0, kMarkerRadius), at + QPointF(0, kMarkerRadius));
}

void MapWidget::PaintPath(QPainter& painter) {
  if (path_.empty()) return;
  const QPolygonF polygon = ScreenPolygon(path_);
  // The white line shows through the gaps of the dashes drawn over it.
  painter.setPen(QPen(Qt::white, kPathPenWidth + 2));
  painter.drawPolyline(polygon);
  QPen pen(kPathColor, kPathPenWidth, Qt::DashLine);
  painter.setPen(pen);
  painter.drawPolyline(polygon);
  painter.setBrush(kPathColor);
  // A path of one point has no line; its two ends coincide and show as one dot.
  for (const QPointF& end : {polygon.front(), polygon.back()}) {
    painter.drawEllipse(end, kPathEndRadius, kPathEndRadius);
  }
}

// ---------------------------------------------------------------- Input

void MapWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The size has to be in view_ before the tiles in view are worked out. The centre is kept, so
  // the map grows or shrinks around its middle.
  view_.width = width();
  view_.height = height();
  PlaceLabels();
  ViewChanged();
}

void MapWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = event->position().toPoint();
  // Decided at the press for the whole gesture: letting go of Shift midway does not turn a path
  // into a drag.
  drawingPath_ = measuring_ || event->modifiers().testFlag(Qt::ShiftModifier);
  if (drawingPath_) {
    // A new path replaces the previous one already at the press, starting with this point.
    path_ = {view_.LatLonAt(pressPos_.x(), pressPos_.y())};
    lastPathPos_ = pressPos_;
    update();
    emit PathChanged();
  }
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  pointer_ = pos;
  emit PointerMoved(view_.LatLonAt(pos.x(), pos.y()));
  if (!pressed_) return;
  if (drawingPath_) {
    // lastPathPos_ moves only when a point is taken, so slow movement adds up: two moves of 2 px
    // in one direction give one point.
    if ((pos - lastPathPos_).manhattanLength() < kPathStep) return;
    path_.push_back(view_.LatLonAt(pos.x(), pos.y()));
    lastPathPos_ = pos;
    update();
    emit PathChanged();
    return;
  }
  // Below the system's drag distance the gesture still counts as a click, so a slightly unsteady
  // hand does not shift the map.
  if (!dragging_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
  }
  if (!dragging_) return;
  MapView view = view_;
  // The centre moves against the mouse, so the map follows it: 10 px to the right moves the centre
  // 10 px left. lastPos_ is still the press position at the first step, so the distance covered
  // before the drag began is not lost.
  view.center.x -= pos.x() - lastPos_.x();
  view.center.y -= pos.y() - lastPos_.y();
  lastPos_ = pos;
  SetView(view);
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (drawingPath_) {
    drawingPath_ = false;
    const QPoint pos = event->position().toPoint();
    // Adds the end point even when it is closer than kPathStep, but not a second time if the last
    // move already took it.
    if (pos != lastPathPos_) {
      path_.push_back(view_.LatLonAt(pos.x(), pos.y()));
      update();
      emit PathChanged();
    }
    return;
  }
  // A drag ends without a click. The flag stays set until the next press clears it.
  if (dragging_) return;
  const QPoint pos = event->position().toPoint();
  const geodesy::LatLon position = view_.LatLonAt(pos.x(), pos.y());
  emit PlaceClicked(position);
}

void MapWidget::leaveEvent(QEvent* event) {
  pointer_.reset();
  QWidget::leaveEvent(event);
}

void MapWidget::wheelEvent(QWheelEvent* event) {
  // Fine wheels and touchpads send parts of a notch, which are collected here. Three turns of 50
  // make 150: one step, with 30 carried over. Division rounds toward zero, so -150 likewise gives
  // -1 and leaves -30.
  wheelRemainder_ += event->angleDelta().y();
  const int steps = wheelRemainder_ / kWheelStep;
  wheelRemainder_ -= steps * kWheelStep;
  if (steps == 0) return;
  const QPointF pos = event->position();
  // Zooms about the mouse position and not the middle of the map.
  SetView(ZoomedAbout(view_, steps, pos.x(), pos.y()));
}

void MapWidget::keyPressEvent(QKeyEvent* event) {
  MapView view = view_;
  switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so zooming in works without Shift.
    case Qt::Key_Equal:
      view = ZoomedAbout(view_, 1, width() / 2.0, height() / 2.0);
      break;
    case Qt::Key_Minus:
      view = ZoomedAbout(view_, -1, width() / 2.0, height() / 2.0);
      break;
    case Qt::Key_Left:
      view.center.x -= kKeyPanPixels;
      break;
    case Qt::Key_Right:
      view.center.x += kKeyPanPixels;
      break;
    case Qt::Key_Up:
      view.center.y -= kKeyPanPixels;
      break;
    case Qt::Key_Down:
      view.center.y += kKeyPanPixels;
      break;
    default:
      // Other keys go to the base class, which lets the parent widget have them, and the view is
      // not touched.
      QWidget::keyPressEvent(event);
      return;
  }
  SetView(view);
}

}  // namespace tilor::map
