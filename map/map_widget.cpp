/*
 * Shows a pannable, zoomable map with a grid of world tiles, named overlays and one picked tile.
 * Input and callers change `view_` through SetView, which clamps it, marks the grid stale and
 * schedules one request for the map tiles then in view. The tile source answers with signals that
 * repaint the map or refresh the notices. Painting reads the same view, so every layer lines up. A
 * click only emits TilePicked; the outline appears when ShowTile is called.
 */
#include "map/map_widget.h"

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
#include "i18n/translatable_texts.h"
#include "map/tile_source.h"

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
constexpr int kLargeOnScreen = 200;  // px; a side this long gets inner points
constexpr int kPointsPerLongSide = 8;
constexpr int kKeyPanPixels = 96;
constexpr int kWheelStep = 120;  // one notch of a common wheel
constexpr int kLabelMargin = 4;
constexpr int kPickedPenWidth = 3;
constexpr int kGridLabelPixels = 10;     // font size of the tile numbers
constexpr int kCornerLetterPixels = 16;  // font size of the letters A-D
constexpr double kLetterDistance = 14;   // px from a corner to the middle of its letter
constexpr double kLetterBox = 20;        // px, side of the box a letter is centred in
constexpr int kShadeAlpha = 70;          // of 255: shaded tiles let the map show through
constexpr int kLinePenWidth = 2;
const QSize kMinimumMapSize(200, 150);

QPointF ToQt(const WorldPixel& pixel) {
  return {pixel.x, pixel.y};
}

QLabel* FloatingLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  // Clicks and drags that start on a label go through to the map beneath it.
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

MapWidget::MapWidget(TileSource& source, QWidget* parent)
    : QWidget(parent),
      source_(source),
      attribution_(FloatingLabel(this, "MapAttribution", "© OpenStreetMap contributors")),
      notice_(FloatingLabel(this, "MapNotice", "Some map tiles could not be loaded.")),
      sourceNotice_(FloatingLabel(this, "MapSourceNotice", "")) {
  // Without tracking, Qt sends move events only while a button is held, and PointerMoved would
  // fall silent between drags.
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
  // The first view is the middle of the world, at half its pixel width and height for the starting
  // zoom.
  view_.center = {WorldPixels(view_.zoom) / 2, WorldPixels(view_.zoom) / 2};
  // An arrived tile can clear a failure as well as fill the picture, so both the notice and the
  // map are refreshed.
  connect(&source_, &TileSource::TileArrived, this, [this](MapTile) {
    UpdateNotice();
    update();
  });
  connect(&source_, &TileSource::TileFailed, this, [this](MapTile) { UpdateNotice(); });
  connect(&source_, &TileSource::PauseChanged, this, &MapWidget::UpdateNotice);
}

void MapWidget::CenterOn(const LatLon& position, int zoom) {
  MapView view = view_;
  // The zoom is clamped before the position is converted, because the centre is held in world
  // pixels of that very zoom.
  view.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  view.center = PixelFromLatLon(position, view.zoom);
  SetView(view);
}

// Picks a tile and centres the map on it. A tile without an outline clears the pick and leaves the
// view where it is.
void MapWidget::ShowTile(const geodesy::TileNumbers& tile) {
  picked_ = OutlineOfTile(tile, kPointsPerLongSide);
  if (!picked_) {
    update();
    return;
  }
  // Both bounds start at the first corner and grow to take in the others, as the corners of a
  // world tile need not line up with the meridians and parallels.
  LatLon southWest = picked_->corners[0];
  LatLon northEast = picked_->corners[0];
  for (const LatLon& corner : picked_->corners) {
    southWest = {std::min(southWest.lat, corner.lat), std::min(southWest.lon, corner.lon)};
    northEast = {std::max(northEast.lat, corner.lat), std::max(northEast.lon, corner.lon)};
  }
  const LatLon middle{(southWest.lat + northEast.lat) / 2, (southWest.lon + northEast.lon) / 2};
  // The size is at least 1 px each way, so a widget with no extent yet still gives a usable zoom.
  CenterOn(middle, ZoomToFill(southWest, northEast, std::max(1, width()), std::max(1, height()),
                              kTileShareOfWindow));
}

std::optional<geodesy::TileNumbers> MapWidget::PickedTile() const {
  if (!picked_) return std::nullopt;
  return picked_->tile;
}

void MapWidget::SetOverlay(const QString& name, const MapOverlay& overlay) {
  // An overlay already stored under this name is replaced.
  overlays_.insert(name, overlay);
  update();
}

void MapWidget::RemoveOverlay(const QString& name) {
  overlays_.remove(name);
  update();
}

// The pointer leads into the stored overlays, so use it before the next SetOverlay or
// RemoveOverlay.
const MapOverlay* MapWidget::Overlay(const QString& name) const {
  const auto found = overlays_.constFind(name);
  return found == overlays_.constEnd() ? nullptr : &found.value();
}

bool MapWidget::NoticeShown() const {
  // isHidden reflects the label's own state, whereas isVisible would also be false while the
  // window itself is not shown.
  return !notice_->isHidden();
}

QString MapWidget::SourceNotice() const {
  return sourceNotice_->isHidden() ? QString() : sourceNotice_->text();
}

void MapWidget::SetSourceProblem(const QString& text) {
  sourceProblem_ = text;
  UpdateNotice();
}

void MapWidget::SetView(const MapView& view) {
  view_ = Clamped(view);
  ViewChanged();
}

void MapWidget::ViewChanged() {
  // The cached outlines depend on which tiles are in view and how large they appear, so any change
  // of view voids them.
  gridStale_ = true;
  update();
  // Several changes in one turn of the event loop (showing the window and
  // centring it, a fast drag) ask the source once, for the view they end in.
  if (requestScheduled_) return;
  requestScheduled_ = true;
  // With `this` as the context, the call is dropped if the widget is destroyed first. The view is
  // read when the timer fires, not when it is set.
  QTimer::singleShot(0, this, [this] {
    requestScheduled_ = false;
    // A hidden map asks for no tiles; showEvent runs ViewChanged again and makes up for it.
    if (isVisible()) source_.SetWanted(TilesInView(view_));
    UpdateNotice();
  });
}

void MapWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ViewChanged();
}

void MapWidget::UpdateNotice() {
  bool failed = false;
  // Only tiles now in view count, so the notice goes away once the failed ones are panned out of
  // sight.
  for (const MapTile& tile : TilesInView(view_)) failed = failed || source_.Failed(tile);
  notice_->setVisible(failed);
  // A pause the server asked for, else a lasting problem of the source.
  QString source = sourceProblem_;
  // A pause takes the place of the lasting problem, which stays in `sourceProblem_` and returns at
  // the next update after the pause.
  if (source_.Paused()) {
    source = QString::fromStdString(i18n::Current(i18n::rsTilesPaused))
                 .arg(source_.PausedUntil().time().toString("HH:mm:ss"));
  }
  sourceNotice_->setText(source);
  sourceNotice_->setVisible(!source.isEmpty());
  // Placement comes last because it depends on the texts and on which notices are hidden.
  PlaceLabels();
}

void MapWidget::PlaceLabels() {
  attribution_->adjustSize();
  attribution_->move(width() - attribution_->width(), height() - attribution_->height());
  notice_->adjustSize();
  notice_->move((width() - notice_->width()) / 2, kLabelMargin);
  // Below the tile notice when both show; on one line where it fits, else
  // wrapped to the map's width.
  const int natural = sourceNotice_->fontMetrics().horizontalAdvance(sourceNotice_->text()) +
                      2 * (sourceNotice_->margin() + sourceNotice_->frameWidth()) + 1;
  // On a map 300 px wide the notice gets at most 292 px, a margin of 4 px on each side; a longer
  // text wraps and grows in height.
  const int noticeWidth = std::clamp(natural, 1, std::max(1, width() - 2 * kLabelMargin));
  sourceNotice_->resize(noticeWidth, sourceNotice_->heightForWidth(noticeWidth));
  const int top = notice_->isHidden() ? kLabelMargin : notice_->geometry().bottom() + kLabelMargin;
  sourceNotice_->move((width() - sourceNotice_->width()) / 2, top);
}

void MapWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The pause notice is worded from the catalogue here, so it has to be built again in the new
  // language.
  if (event->type() == QEvent::LanguageChange) UpdateNotice();
}

// ---------------------------------------------------------------- Painting

void MapWidget::paintEvent(QPaintEvent*) {
  // Layers are painted from the bottom up: map tiles, grid, overlays, and last the picked tile, so
  // that nothing covers its outline.
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  PaintMapTiles(painter);
  painter.setRenderHint(QPainter::Antialiasing);
  if (view_.zoom >= kGridMinZoom) PaintGrid(painter);
  PaintOverlays(painter);
  PaintPicked(painter);
}

void MapWidget::PaintMapTiles(QPainter& painter) {
  if (!source_.Enabled()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const MapTile& tile : TilesInView(view_)) {
    // Tile numbers times the tile size give the world pixel of the tile's top left corner.
    const QPointF topLeft =
        ToQt(view_.ScreenFromWorld({double(tile.x) * kTilePixels, double(tile.y) * kTilePixels}));
    const QRectF target(topLeft, QSizeF(kTilePixels, kTilePixels));
    if (const QImage* image = source_.Image(tile)) {
      painter.drawImage(target, *image);
      continue;
    }
    // A parent tile scaled up stands in until the tile arrives.
    for (int up = 1; up <= kParentLevels && tile.zoom - up >= 0; ++up) {
      // Each level up halves the tile numbers: tile (5, 3) has the parent (2, 1).
      const MapTile parent{tile.zoom - up, tile.x >> up, tile.y >> up};
      const QImage* image = source_.Image(parent);
      if (!image) continue;
      // The tile covers this many pixels of its parent along each side. One level up, tile (5, 3)
      // is at offset (1, 1) in parent (2, 1), so the lower right quarter is drawn.
      const double part = double(kTilePixels) / (1 << up);
      const QRectF source((tile.x - (parent.x << up)) * part, (tile.y - (parent.y << up)) * part,
                          part, part);
      painter.drawImage(target, *image, source);
      break;
    }
  }
}

QPolygonF MapWidget::ScreenPolygon(const std::vector<LatLon>& positions) const {
  QPolygonF polygon;
  for (const LatLon& position : positions) polygon << ToQt(view_.ScreenFromLatLon(position));
  return polygon;
}

// Returns the outlines for the current view, rebuilt only when stale. The reference is to the
// cache, which the next rebuild overwrites.
const std::vector<TileOutline>& MapWidget::GridOutlines() {
  if (!gridStale_) return grid_;
  grid_.clear();
  for (const geodesy::TileNumbers& tile :
       WorldTilesInView(view_, kGridLatticeStep, kGridTileLimit)) {
    if (auto outline = OutlineOfTile(tile, 1)) {
      // The plain outline is measured first, so that only tiles large on the screen cost the extra
      // points that make their curved sides look smooth.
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
    painter.drawPolyline(polygon);
    // The tile's x number stands above its z number.
    const QString label = QString::number(outline.tile.x) + "\n" + QString::number(outline.tile.z);
    const QRectF box = polygon.boundingRect();
    const QRect needed = metrics.boundingRect(QRect(), Qt::AlignCenter, label);
    // A number is drawn only where it fits with a margin on every side, so at low zoom the grid
    // stays free of overlapping text.
    if (box.width() > needed.width() + 2 * kLabelMargin &&
        box.height() > needed.height() + 2 * kLabelMargin) {
      painter.drawText(box, Qt::AlignCenter, label);
    }
  }
}

void MapWidget::PaintOverlays(QPainter& painter) {
  // The const view keeps the loop from detaching Qt's shared container, which would copy it.
  for (const MapOverlay& overlay : std::as_const(overlays_)) {
    QColor shade = overlay.color;
    shade.setAlpha(kShadeAlpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    for (const geodesy::TileNumbers& tile : overlay.shadedTiles) {
      if (const auto outline = OutlineOfTile(tile, 1)) {
        painter.drawPolygon(ScreenPolygon(outline->ring));
      }
    }
    // Lines follow the shading so that they stay on top of it within their overlay.
    painter.setPen(QPen(overlay.color, kLinePenWidth));
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<LatLon>& line : overlay.lines) painter.drawPolyline(ScreenPolygon(line));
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
  // The middle is taken on the screen, since the letters are offset in screen pixels.
  const QPointF middle =
      ScreenPolygon({picked_->corners.begin(), picked_->corners.end()}).boundingRect().center();
  for (std::size_t i = 0; i < picked_->corners.size(); ++i) {
    const QPointF corner = ToQt(view_.ScreenFromLatLon(picked_->corners[i]));
    // The letter sits just outside its corner, away from the tile's middle.
    const QPointF away = corner - middle;
    // At least 1, so a corner that falls on the middle causes no division by zero.
    const double length = std::max(1.0, std::hypot(away.x(), away.y()));
    // For a corner 30 px right of and 40 px below the middle, the length is 50 and the letter
    // moves a further 8.4 px right and 11.2 px down.
    const QPointF at = corner + away * (kLetterDistance / length);
    const QRectF box(at - QPointF(kLetterBox, kLetterBox) / 2, QSizeF(kLetterBox, kLetterBox));
    painter.drawText(box, Qt::AlignCenter, QString(QChar(geodesy::kCorners[i].letter)));
  }
}

// ---------------------------------------------------------------- Input

void MapWidget::resizeEvent(QResizeEvent* event) {
  // The centre is left alone, so a resized map grows or shrinks around the same place.
  QWidget::resizeEvent(event);
  view_.width = width();
  view_.height = height();
  PlaceLabels();
  ViewChanged();
}

void MapWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragging_ = false;
  // Both positions start at the press: one measures how far the pointer has strayed, the other
  // advances with each drag step.
  pressPos_ = lastPos_ = event->position().toPoint();
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  emit PointerMoved(view_.LatLonAt(pos.x(), pos.y()));
  if (!pressed_) return;
  // Small jitters during a click stay below the system's drag distance and do not move the map.
  if (!dragging_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
  }
  if (!dragging_) return;
  MapView view = view_;
  // The centre moves against the pointer, so the ground stays under it. The first step also covers
  // the distance to the drag threshold, as `lastPos_` still holds the press.
  view.center.x -= pos.x() - lastPos_.x();
  view.center.y -= pos.y() - lastPos_.y();
  lastPos_ = pos;
  SetView(view);
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  // A release that ends a drag picks no tile.
  if (dragging_) return;
  const QPoint pos = event->position().toPoint();
  if (const std::optional<geodesy::TileNumbers> tile = TileAt(view_.LatLonAt(pos.x(), pos.y()))) {
    emit TilePicked(*tile);
  }
}

void MapWidget::wheelEvent(QWheelEvent* event) {
  // Fine wheels and touchpads send parts of a notch, which add up here. Three turns of 50 make
  // 150: one step, with 30 kept for the next event. Turning back works alike, as the division
  // rounds toward zero.
  wheelRemainder_ += event->angleDelta().y();
  const int steps = wheelRemainder_ / kWheelStep;
  wheelRemainder_ -= steps * kWheelStep;
  if (steps == 0) return;
  const QPointF pos = event->position();
  // The zoom is centred on the pointer, not on the middle of the map as with the keys.
  SetView(ZoomedAbout(view_, steps, pos.x(), pos.y()));
}

void MapWidget::keyPressEvent(QKeyEvent* event) {
  MapView view = view_;
  switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so zooming in works without Shift.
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
      // Other keys go to the base class, which lets them pass on to the parent widget, and the
      // view is not touched.
      QWidget::keyPressEvent(event);
      return;
  }
  SetView(view);
}

}  // namespace tilor::map
