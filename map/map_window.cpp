#include "map/map_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "geodesy/tile_at_point.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_name.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "map/imagery/imagery_controls.h"
#include "map/lines/open_lines_panel.h"
#include "map/lines/profile_strip.h"
#include "map/places/place_search.h"
#include "map/terrain/terrain_controls.h"
#include "map/view/map_context_menu.h"
#include "map/view/map_window_state.h"
#include "map/view/position_text.h"
#include "map/view/tile_source.h"
#include "services/terrain_service.h"

namespace tilor::map {

using i18n::Q;

namespace {

constexpr int kFirstWidth = 800;  // px, before the user resizes the window
constexpr int kFirstHeight = 600;
constexpr const char* kGeometryKey = "map_window/geometry";
constexpr int kNoticeMargin = 4;  // px from the map's corner
// Between the terrain's buttons and the imagery's in their row (px).
constexpr int kControlGroupGap = 12;
constexpr char kStatusSeparator[] = "   ";

// The first local file among the dropped ones, or nothing.
QString DroppedLineFile(const QMimeData* data) {
  if (data == nullptr) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

MapWindow::MapWindow(const QString& tileServer,
                     std::function<geodesy::CornerTextOptions()> notation, QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(new TileSource(tileServer, this)),
      map_(new MapWidget(*source_, this)),
      status_(new QLabel(this)),
      notation_(std::move(notation)),
      gapNotice_(new QLabel(map_)),
      saveMessage_(new QLabel(this)),
      qtDialogs_(this),
      qtTerrainDialogs_(this),
      qtLineDialogs_(this),
      dialogs_(&qtDialogs_),
      terrainDialogs_(&qtTerrainDialogs_),
      lineDialogs_(&qtLineDialogs_),
      places_(new PlaceControls(
          *map_, [this](const geodesy::LatLon& position) { GoTo(position); }, this)),
      lines_(new LineControls(*map_,
                              {[this]() -> MapDialogs& { return *dialogs_; },
                               [this]() -> LineDialogs& { return *lineDialogs_; }, saveMessage_},
                              this)),
      terrain_(new TerrainControls(*map_,
                                   {[this]() -> MapDialogs& { return *dialogs_; },
                                    [this]() -> TerrainDialogs& { return *terrainDialogs_; },
                                    [this] {
                                      return Lines().Empty() ? std::vector<geodesy::TileNumbers>{}
                                                             : Lines().Tiles();
                                    },
                                    [this] { return map_->PickedTile(); }, saveMessage_},
                                   this)),
      imagery_(new ImageryControls(*map_,
                                   {tileServer,
                                    [this] {
                                      return Lines().Empty() ? std::vector<geodesy::TileNumbers>{}
                                                             : Lines().Tiles();
                                    },
                                    [this] { return map_->PickedTile(); }, saveMessage_},
                                   this)) {
  places_->UseGeocoder({kNoGeocoder, {}});
  connect(lines_, &LineControls::StatusChanged, this, &MapWindow::RefreshStatus);
  connect(terrain_, &TerrainControls::HeightFound, this, &MapWindow::RefreshStatus);
  // The railway's profile takes its heights from the elevation files chosen.
  connect(terrain_, &TerrainControls::ServiceChanged, this,
          [this] { SetTerrain(terrain_->Service()); });
  setObjectName(kMapWindowName);
  map_->setObjectName("MapView");
  // Closing the main window ends the program even while the map is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Tilor map");
  // Line files dropped on the window are opened as Open line… would.
  setAcceptDrops(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The status changes with every mouse move: its length must never widen
  // the window under the mouse.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Unnamed: the texts of these two are set by the window, never by a catalogue.
  saveMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SetToolTips();
  gapNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  gapNotice_->setAutoFillBackground(true);
  gapNotice_->setMargin(2);
  QPalette gapPalette = gapNotice_->palette();
  gapPalette.setColor(QPalette::Window, QColor(255, 255, 255, 220));
  gapPalette.setColor(QPalette::WindowText, QColor(160, 0, 0));
  gapNotice_->setPalette(gapPalette);
  gapNotice_->hide();

  // Ctrl+W closes the window, and so does Escape but in Go to, where it
  // takes back what was typed (EscapePressed).
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this,
          &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &MapWindow::EscapePressed);
  LayOut();

  connect(map_, &MapWidget::PlaceClicked, this, &MapWindow::PickAt);
  connect(map_, &MapWidget::PointerMoved, this, &MapWindow::ShowStatus);
  connect(map_, &MapWidget::ViewMoved, this, &MapWindow::RefreshStatus);
  map_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(map_, &QWidget::customContextMenuRequested, this, &MapWindow::ShowPlaceMenu);

  resize(kFirstWidth, kFirstHeight);
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  restoreGeometry(settings->value(kGeometryKey).toByteArray());
  if (const std::optional<SavedView> view = LoadView(*settings)) {
    map_->CenterOn(view->center, view->zoom);
  }
  positionNotation_ = LoadPositionNotation(*settings);
  i18n::TranslationService::Instance().TranslateNewWindow(this, kMapWindowName);
}

void MapWindow::LayOut() {
  auto* top = new QHBoxLayout;
  top->addWidget(places_->GoToLabel());
  top->addWidget(places_->GoToField(), 1);
  top->addWidget(places_->GoToMessage(), 1);
  top->addWidget(lines_->OpenLineButton());
  top->addWidget(lines_->RecentLinesButton());
  top->addWidget(lines_->MarginLabel());
  top->addWidget(lines_->MarginBox());
  top->addWidget(lines_->TileCountLabel());
  top->addWidget(lines_->SaveTilesButton());
  top->addWidget(lines_->MeasureButton());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  // The terrain's buttons in a row of their own: beside the others they
  // would make the window wider than many screens hold in some languages.
  auto* terrainRow = new QHBoxLayout;
  terrainRow->addWidget(terrain_->ElevationButton());
  terrainRow->addWidget(terrain_->ReliefButton());
  terrainRow->addWidget(terrain_->SaveTerrainButton());
  terrainRow->addSpacing(kControlGroupGap);
  terrainRow->addWidget(imagery_->ImageryButton());
  terrainRow->addWidget(imagery_->OverlayLabel());
  terrainRow->addWidget(imagery_->OverlayOpacity());
  terrainRow->addWidget(imagery_->SaveImageryButton());
  terrainRow->addStretch(1);
  layout->addLayout(terrainRow);
  // The map with the railway's profile under it, the open lines beside it.
  auto* mapColumn = new QVBoxLayout;
  mapColumn->addWidget(map_, 1);
  mapColumn->addWidget(lines_->ProfileView());
  auto* middle = new QHBoxLayout;
  middle->addLayout(mapColumn, 1);
  middle->addWidget(lines_->Panel());
  layout->addLayout(middle, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(lines_->LineInfo());
  bottom->addWidget(lines_->MeasureLabel());
  bottom->addWidget(saveMessage_);
  layout->addLayout(bottom);
}

void MapWindow::SetToolTips() {
  // English here; the catalogues translate them by the controls' names.
  map_->setToolTip(
      "Click: pick a tile. Drag: move. Wheel or +/−: zoom. Right click: copy the position or the "
      "tile name");
}

MapWindow::~MapWindow() {
  // Its threads end before the map they paint on goes.
  delete terrain_;
  delete imagery_;
  CancelLineRead();
  SaveGeometry();
}

void MapWindow::closeEvent(QCloseEvent* event) {
  SaveGeometry();
  QWidget::closeEvent(event);
}

void MapWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedLineFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MapWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedLineFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  lines_->OpenDropped(path);
}

void MapWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    lines_->Retranslate();
    ShowSourceProblem();
    if (gapNotice_->isVisible()) gapNotice_->setText(Q(i18n::rsMapGap));
    terrain_->Retranslate();
    RefreshStatus();
  }
  // Back from the main window, where the notation may have changed.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) RefreshStatus();
}

void MapWindow::DescribeSource(const MapSource& source) {
  QLabel* attribution = map_->Attribution();
  switch (source.attribution.kind) {
    case TileAttribution::Kind::kNone:
      attribution->hide();
      break;
    case TileAttribution::Kind::kOpenStreetMap:
      attribution->show();  // the window's own text, in the user's language
      break;
    case TileAttribution::Kind::kText:
      attribution->setText(source.attribution.text);
      attribution->show();
      break;
  }
  refusedServer_ = source.refused;
  ShowSourceProblem();
  imagery_->MapCreditChanged();
}

void MapWindow::ShowSourceProblem() {
  map_->SetSourceProblem(
      refusedServer_ ? Q(i18n::rsTileServerRefused).arg(QuotedValue(*refusedServer_)) : QString());
}

void MapWindow::SaveGeometry() const {
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  settings->setValue(kGeometryKey, saveGeometry());
  SaveView(*settings, map_->View());
  lines_->SaveState(*settings);
}

QString MapWindow::PositionText(const geodesy::LatLon& position) const {
  if (positionNotation_ == PositionNotation::kDegrees) {
    return Q(MapPositionText(position, map_->View().zoom, notation_()));
  }
  return PositionInNotation(position, positionNotation_, notation_());
}

void MapWindow::EscapePressed() {
  if (!places_->GoToField()->hasFocus()) {
    close();
    return;
  }
  // In Go to, Escape takes back what was typed; the window stays.
  if (!places_->TakeBack()) map_->setFocus(Qt::ShortcutFocusReason);
}

QMenu* MapWindow::ShowPlaceMenu(const QPoint& at) {
  const geodesy::LatLon position = map_->View().LatLonAt(at.x(), at.y());
  QString positionText = PositionText(position);
  // With the ground height where the elevation files know it.
  if (const std::shared_ptr<const services::TerrainService> terrain = TerrainService()) {
    if (const std::optional<double> height = terrain->HeightAt(position)) {
      positionText += Q(notation_().coordSeparator) + QString::number(std::lround(*height)) + ' ' +
                      Q(i18n::rsMeterSign);
    }
  }
  QMenu* menu = PlaceMenu(
      {positionText, TileAt(position), [this, position] { PickAt(position); }, positionNotation_,
       [this](PositionNotation notation) {
         positionNotation_ = notation;
         SavePositionNotation(*OpenTilorSettings(), notation);
         RefreshStatus();
       }},
      this);
  menu->popup(map_->mapToGlobal(at));
  return menu;
}

void MapWindow::ShowStatus(const geodesy::LatLon& position) {
  ShowStatusText(position);
  lines_->PointAt(position);
}

void MapWindow::ShowStatusText(const geodesy::LatLon& position) {
  QString text = PositionText(position);
  if (const std::optional<geodesy::TileNumbers> tile = TileAt(position)) {
    text = QString("X %1   Z %2   %3   %4")
               .arg(tile->x)
               .arg(tile->z)
               .arg(Q(geodesy::TileName(*tile)), text);
  }
  if (const QString height = terrain_->HeightText(position); !height.isEmpty()) {
    text += kStatusSeparator + height;
  }
  status_->setText(text);
}

std::shared_ptr<const services::TerrainService> MapWindow::TerrainService() const {
  return terrain_->Service();
}

void MapWindow::RefreshStatus() {
  const std::optional<geodesy::LatLon> position = map_->PlaceUnderMouse();
  if (position) {
    ShowStatus(*position);
    return;
  }
  // Away from the map, the status tells of the middle of the view, which
  // Go to and a line just opened have moved; the railway's figures and the
  // profile's cursor follow the mouse only.
  ShowStatusText(map_->View().LatLonAt(map_->width() / 2, map_->height() / 2));
  lines_->PointAway();
}

void MapWindow::PickAt(const geodesy::LatLon& position) {
  if (const std::optional<geodesy::TileNumbers> tile = TileAt(position)) {
    gapNotice_->hide();
    map_->MarkTile(*tile);
    emit TilePicked(*tile);
    RefreshStatus();
    return;
  }
  // A tile cut by an interruption or the map's edge has no corners to
  // calculate: the map says so itself instead of handing it on.
  const geodesy::TileAtPoint found = geodesy::LocateTile(position);
  if (found.status != geodesy::kConverted || found.presence != geodesy::TilePresence::kCutByEdge) {
    return;
  }
  gapNotice_->setText(Q(i18n::rsMapGap));
  gapNotice_->adjustSize();
  gapNotice_->move(kNoticeMargin, kNoticeMargin);
  gapNotice_->show();
  gapNotice_->raise();
  map_->SetMarker(position);
}

void MapWindow::GoTo(const geodesy::LatLon& position) {
  map_->CenterOn(position, map_->View().zoom);
  map_->SetMarker(position);
  PickAt(position);
  // From far out the place's tile is not to be seen: closer in, as
  // Calculate shows a tile, still centred on the place.
  const int tileZoom = map_->PickedTileZoom();
  if (map_->PickedTile() == TileAt(position) && map_->View().zoom < tileZoom) {
    map_->CenterOn(position, tileZoom);
  }
  RefreshStatus();
}

MapWindowControl* OpenMapWindow(const MapWindowSetup& setup, QWidget* parent) {
  const MapSource source = ChooseMapSource(QCoreApplication::arguments(), *OpenTilorSettings());
  if (source.refused) {
    qWarning(
        "Tilor: the tile server is not an http(s) address with {z}, {x} and {y}; "
        "the map shows no tiles.");
  }
  const GeocoderChoice geocoder =
      ChooseGeocoder(QCoreApplication::arguments(), *OpenTilorSettings());
  if (geocoder.refused) {
    qWarning(
        "Tilor: the geocoder is not an http(s) address with {query}; Go to searches no names.");
  }
  auto* window = new MapWindow(source.server, setup.notation, parent);
  window->DescribeSource(source);
  window->UseGeocoder(geocoder);
  if (setup.tilePicked) {
    QObject::connect(window, &MapWindow::TilePicked, window, setup.tilePicked);
  }
  return window;
}

}  // namespace tilor::map
