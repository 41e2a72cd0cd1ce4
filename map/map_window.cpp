#include "map/map_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geodesy/place_reader.h"
#include "geodesy/tile_at_point.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_name.h"
#include "i18n/file_messages.h"
#include "i18n/place_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "map/imagery/imagery_controls.h"
#include "map/lines/line_loading.h"
#include "map/lines/open_lines_panel.h"
#include "map/lines/profile_strip.h"
#include "map/lines/railway_saving.h"
#include "map/lines/ruler.h"
#include "map/lines/tiles_file_choice.h"
#include "map/places/place_finder.h"
#include "map/places/place_search.h"
#include "map/terrain/terrain_controls.h"
#include "map/view/map_context_menu.h"
#include "map/view/map_settings.h"
#include "map/view/map_window_state.h"
#include "map/view/pointer_note.h"
#include "map/view/position_text.h"
#include "map/view/tile_source.h"
#include "services/terrain_service.h"
#include "services/tile_files.h"

namespace tilor::map {

using i18n::Q;

namespace {

constexpr int kFirstWidth = 800;  // px, before the user resizes the window
constexpr int kFirstHeight = 600;
constexpr const char* kGeometryKey = "map_window/geometry";
// The folder of the line file opened last, and of the tiles saved last.
constexpr const char* kLastFolderKey = "map_window/last_folder";
constexpr const char* kTilesFolderKey = "map_window/tiles_folder";
// The folder of the railway's files saved last.
constexpr const char* kRailwayFolderKey = "map_window/railway_folder";
// The base of the profile strip's gradients, in metres.
constexpr const char* kGradeBaseKey = "map_window/grade_base";
// How long a reading may take before its progress dialog shows (ms).
constexpr int kProgressDelay = 400;
// Share of the window the whole line fits in when the map shows it: a margin
// around it keeps its ends in view.
constexpr double kLineShareOfWindow = 0.9;
constexpr int kNoticeMargin = 4;  // px from the map's corner
// Between the terrain's buttons and the imagery's in their row (px).
constexpr int kControlGroupGap = 12;
constexpr double kMetresPerKm = 1000;
constexpr int kKmDecimals = 3;  // a ruler's length to the metre
constexpr char kTitleSeparator[] = " — ";
constexpr char kListSeparator[] = ", ";
constexpr char kStatusSeparator[] = "   ";
constexpr char kLineOverlayPrefix[] = "line ";
const QColor kProfilePlaceColor(200, 0, 0);  // as the strip's cursor

// The application's busy pointer while it lives.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The first local file among the dropped ones, or nothing.
QString DroppedLineFile(const QMimeData* data) {
  if (data == nullptr) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  }
  return {};
}

// A file filter of the catalogue ("files KML|*.kml") as Qt's file dialogs take it.
QString DialogFilter(const i18n::ResourceString& text) {
  const QStringList parts = Q(text).split('|');
  return parts.size() == 2 ? QString("%1 (%2)").arg(parts[0].trimmed(), parts[1].trimmed())
                           : parts.value(0);
}

// An element of a line's figures as a pointer that keeps the whole line.
template <typename Part>
std::shared_ptr<const Part> PartOf(const std::shared_ptr<const LoadedLine>& line,
                                   const Part& part) {
  return std::shared_ptr<const Part>(line, &part);
}

// The stations beside a railway, as the figures along it take them.
std::shared_ptr<const std::vector<osm::Station>> StationsOf(const RailwayFigures& railway) {
  auto stations = std::make_shared<std::vector<osm::Station>>();
  for (const osm::ProfileStation& beside : railway.profile.stations) {
    stations->push_back(beside.station);
  }
  return stations;
}

}  // namespace

QString LineOverlayName(int id) {
  return kLineOverlayPrefix + QString::number(id);
}

MapWindow::MapWindow(const QString& tileServer,
                     std::function<geodesy::CornerTextOptions()> notation, QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(new TileSource(tileServer, this)),
      map_(new MapWidget(*source_, this)),
      goTo_(new QLineEdit(this)),
      goToMessage_(new QLabel(this)),
      status_(new QLabel(this)),
      notation_(std::move(notation)),
      openLine_(new QPushButton("Open line…", this)),
      recentLines_(new QPushButton(this)),
      marginLabel_(new QLabel("Margin:", this)),
      margin_(new QSpinBox(this)),
      saveTiles_(new QPushButton("Save tiles…", this)),
      tileCount_(new QLabel(this)),
      gapNotice_(new QLabel(map_)),
      saveMessage_(new QLabel(this)),
      measure_(new QToolButton(this)),
      measureLabel_(new QLabel(this)),
      lineInfo_(new QLabel(this)),
      terrain_(nullptr),
      imagery_(nullptr),
      qtDialogs_(this),
      qtTerrainDialogs_(this),
      qtLineDialogs_(this),
      dialogs_(&qtDialogs_),
      terrainDialogs_(&qtTerrainDialogs_),
      lineDialogs_(&qtLineDialogs_),
      linesPanel_(new OpenLinesPanel(this)),
      profileStrip_(new ProfileStrip(this)),
      railFigures_(new PointerNote(map_)) {
  terrain_ = new TerrainControls(
      *map_,
      {[this]() -> MapDialogs& { return *dialogs_; },
       [this]() -> TerrainDialogs& { return *terrainDialogs_; },
       [this] { return lines_.Empty() ? std::vector<geodesy::TileNumbers>{} : lines_.Tiles(); },
       [this] { return map_->PickedTile(); }, saveMessage_},
      this);
  imagery_ = new ImageryControls(
      *map_,
      {tileServer,
       [this] { return lines_.Empty() ? std::vector<geodesy::TileNumbers>{} : lines_.Tiles(); },
       [this] { return map_->PickedTile(); }, saveMessage_},
      this);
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

  auto* goToLabel = new QLabel("Go to:", this);
  goToLabel->setObjectName("GoToLabel");
  goToLabel->setBuddy(goTo_);
  goTo_->setObjectName("GoToEdit");
  goTo_->setClearButtonEnabled(true);
  QPalette warning = goToMessage_->palette();
  warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
  goToMessage_->setPalette(warning);
  UseGeocoder({kNoGeocoder, {}});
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

  // Ctrl+L goes to the Go to field; Ctrl+W closes the window, and so does
  // Escape but in Go to, where it takes back what was typed (EscapePressed).
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this,
          [this] {
            goTo_->setFocus(Qt::ShortcutFocusReason);
            goTo_->selectAll();
          });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this,
          &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &MapWindow::EscapePressed);

  auto* top = new QHBoxLayout;
  top->addWidget(goToLabel);
  top->addWidget(goTo_, 1);
  top->addWidget(goToMessage_, 1);
  top->addWidget(openLine_);
  top->addWidget(recentLines_);
  top->addWidget(marginLabel_);
  top->addWidget(margin_);
  top->addWidget(tileCount_);
  top->addWidget(saveTiles_);
  top->addWidget(measure_);
  openLine_->setObjectName("OpenLineButton");
  recentLines_->setObjectName("RecentLinesButton");
  recentLines_->setText("Recent lines");
  // A push button leaves room for its menu's arrow beside the caption, which
  // a tool button draws over the caption's end.
  recentLines_->setMenu(new QMenu(recentLines_));
  connect(recentLines_->menu(), &QMenu::aboutToShow, this, &MapWindow::FillRecentLines);
  marginLabel_->setObjectName("MarginLabel");
  marginLabel_->setBuddy(margin_);
  margin_->setObjectName("MarginEdit");
  margin_->setRange(0, tracks::kMaxMargin);
  saveTiles_->setObjectName("SaveTilesButton");
  saveTiles_->setEnabled(false);
  tileCount_->setObjectName("TileCountLabel");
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
  mapColumn->addWidget(profileStrip_);
  auto* middle = new QHBoxLayout;
  middle->addLayout(mapColumn, 1);
  middle->addWidget(linesPanel_);
  layout->addLayout(middle, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(lineInfo_);
  bottom->addWidget(measureLabel_);
  bottom->addWidget(saveMessage_);
  layout->addLayout(bottom);

  connect(map_, &MapWidget::PlaceClicked, this, &MapWindow::PickAt);
  connect(map_, &MapWidget::PointerMoved, this, &MapWindow::ShowStatus);
  connect(map_, &MapWidget::ViewMoved, this, &MapWindow::RefreshStatus);
  measure_->setObjectName("MeasureButton");
  measure_->setText("Measure");
  measure_->setCheckable(true);
  connect(measure_, &QToolButton::toggled, this, [this](bool on) {
    map_->SetMeasuring(on);
    if (!on) map_->ClearPath();
  });
  connect(map_, &MapWidget::PathChanged, this, &MapWindow::ShowPathMeasure);
  map_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(map_, &QWidget::customContextMenuRequested, this, &MapWindow::ShowPlaceMenu);
  connect(goTo_, &QLineEdit::returnPressed, this, &MapWindow::GoToEntered);
  connect(openLine_, &QPushButton::clicked, this, &MapWindow::OpenLineClicked);
  connect(saveTiles_, &QPushButton::clicked, this, &MapWindow::SaveTilesClicked);
  progressDelay_.setSingleShot(true);
  connect(&progressDelay_, &QTimer::timeout, this, [this] {
    if (progress_ != nullptr) progress_->show();
  });
  connect(margin_, &QSpinBox::valueChanged, this, &MapWindow::ShowLineTiles);
  connect(linesPanel_, &OpenLinesPanel::RemoveClicked, this, &MapWindow::RemoveLine);
  connect(profileStrip_, &ProfileStrip::LineChosen, this, &MapWindow::ShowProfileOf);
  connect(profileStrip_, &ProfileStrip::Pointed, this, &MapWindow::MarkProfilePlace);
  connect(profileStrip_, &ProfileStrip::SaveProfileClicked, this,
          [this] { SaveRailwayFile(SaveProfile); });
  connect(profileStrip_, &ProfileStrip::SaveRailwayClicked, this,
          [this] { SaveRailwayFile(SaveRailway); });
  connect(railFigures_, &PointerNote::MapLeft, this,
          [this] { profileStrip_->SetCursor(std::nullopt); });
  connect(profileStrip_, &ProfileStrip::ProfilesComputed, this,
          [this](const std::vector<std::shared_ptr<const osm::RailProfile>>& profiles) {
            // The figures with heights replace those without under the mouse.
            hovers_.SetHeights(profileLineId_, profiles);
            RefreshStatus();
          });

  resize(kFirstWidth, kFirstHeight);
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  profileStrip_->SetGradeBase(
      settings->value(kGradeBaseKey, static_cast<int>(osm::kDefaultGradeBase)).toInt());
  connect(profileStrip_, &ProfileStrip::GradeBaseChosen, this,
          [](int metres) { OpenTilorSettings()->setValue(kGradeBaseKey, metres); });
  restoreGeometry(settings->value(kGeometryKey).toByteArray());
  if (const std::optional<SavedView> view = LoadView(*settings)) {
    map_->CenterOn(view->center, view->zoom);
  }
  margin_->setValue(LoadMargin(*settings, tracks::kMaxMargin, margin_->value()));
  positionNotation_ = LoadPositionNotation(*settings);
  lines_.SetMargin(margin_->value());  // the lines opened take the margin shown
  recentLines_->setEnabled(!RecentLines(*settings).isEmpty());
  i18n::TranslationService::Instance().TranslateNewWindow(this, kMapWindowName);
}

void MapWindow::SetTerrain(std::shared_ptr<const services::TerrainService> terrain) {
  profileStrip_->SetTerrain(std::move(terrain));
}

void MapWindow::SetToolTips() {
  // English here; the catalogues translate them by the controls' names.
  goTo_->setToolTip(
      "A place in degrees, as people write them: 50.0872, 14.4211 or 50°05′14″N 14°25′16″E, or a "
      "place's name, searched for on Enter (Ctrl+L)");
  recentLines_->setToolTip("Open one of the line files opened last");
  measure_->setToolTip(
      "Measure a path: drag on the map to draw it (Shift+drag measures without this button)");
  openLine_->setToolTip(
      "Add a line or area (GPX, KML, KMZ, GeoJSON) or a railway of OpenStreetMap data to the map "
      "and shade the tiles it needs");
  margin_->setToolTip("Tiles added around the line on every side");
  tileCount_->setToolTip("The number of tiles the line needs, with the margin");
  saveTiles_->setToolTip("Save the shaded tiles as KML or GPX");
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
  OpenTilorSettings()->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  StartLineRead(path);
}

void MapWindow::ShowLineInfo() {
  linesPanel_->Show(lines_);
  if (lines_.Empty()) {
    lineInfo_->clear();
    setWindowTitle(Q(i18n::rsMapTitle));
    return;
  }
  const OpenLine& last = lines_.Lines().back();
  lineInfo_->setText(LineSummary(last.name, last.line->lengthMetres, last.line->pointCount));
  // The title names the files, each once; the window's own title comes first.
  QStringList files;
  for (const OpenLine& open : lines_.Lines()) {
    const QString file = QFileInfo(open.path).fileName();
    if (!files.contains(file)) files << file;
  }
  setWindowTitle(Q(i18n::rsMapTitle) + kTitleSeparator + files.join(kListSeparator));
}

void MapWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    ShowTileCount();
    ShowPathMeasure();
    ShowSourceProblem();
    ShowLineInfo();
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

void MapWindow::UseGeocoder(const GeocoderChoice& geocoder) {
  delete finder_;
  finder_ = new PlaceFinder(
      geocoder, goTo_, map_, [this](const geodesy::LatLon& position) { GoTo(position); }, this);
  // A notice of the search is the answer to the text searched for; what the
  // user does next makes it old.
  connect(map_, &MapWidget::PlaceClicked, finder_, [this] {
    if (finder_->Notice() != nullptr) finder_->Notice()->hide();
  });
  connect(goTo_, &QLineEdit::textEdited, finder_, [this] {
    if (finder_->Notice() != nullptr) finder_->Notice()->hide();
  });
}

void MapWindow::ShowSourceProblem() {
  map_->SetSourceProblem(
      refusedServer_ ? Q(i18n::rsTileServerRefused).arg(QuotedValue(*refusedServer_)) : QString());
}

void MapWindow::SaveGeometry() const {
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  settings->setValue(kGeometryKey, saveGeometry());
  SaveView(*settings, map_->View());
  SaveMargin(*settings, margin_->value());
}

void MapWindow::FillRecentLines() {
  QMenu* menu = recentLines_->menu();
  menu->clear();
  for (const QString& path : RecentLines(*OpenTilorSettings())) {
    menu->addAction(QDir::toNativeSeparators(path), this,
                    [this, path] { StartLineRead(path, true); });
  }
}

QString MapWindow::PositionText(const geodesy::LatLon& position) const {
  if (positionNotation_ == PositionNotation::kDegrees) {
    return Q(MapPositionText(position, map_->View().zoom, notation_()));
  }
  return PositionInNotation(position, positionNotation_, notation_());
}

void MapWindow::EscapePressed() {
  if (!goTo_->hasFocus()) {
    close();
    return;
  }
  // In Go to: first the list of places goes, then the text typed; the
  // window stays.
  if (finder_->List() != nullptr && finder_->List()->isVisible()) {
    finder_->List()->close();
    return;
  }
  if (!goTo_->text().isEmpty()) {
    goTo_->clear();
    goToMessage_->clear();
    finder_->Forget();
    return;
  }
  map_->setFocus(Qt::ShortcutFocusReason);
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
  // The railway's figures by the mouse, whole in any language, where the
  // status line would cut them off beside the line's summary.
  const WorldPixel pointer = map_->View().ScreenFromLatLon(position);
  railFigures_->ShowAt(hovers_.Text(position, map_->View().zoom),
                       QPoint(int(std::lround(pointer.x)), int(std::lround(pointer.y))));
  // The same place marked on the profile, when it is on the line profiled.
  const std::optional<RailwayHovers::Found> found = hovers_.At(position, map_->View().zoom);
  profileStrip_->SetCursor(found && found->profiled ? std::optional(found->pointed.chainage)
                                                    : std::nullopt);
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

void MapWindow::ShowPathMeasure() {
  const std::vector<geodesy::LatLon>& path = map_->MeasuredPath();
  if (path.empty()) {
    measureLabel_->clear();
    return;
  }
  const PathMeasure measure = MeasurePath(path);
  // In the language's decimal sign, as the rest of the window's texts.
  measureLabel_->setText(Q(i18n::rsPathMeasure, static_cast<qint64>(measure.tiles))
                             .arg(i18n::DecimalText(measure.metres / kMetresPerKm, kKmDecimals))
                             .arg(measure.tiles));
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
  railFigures_->hide();
  profileStrip_->SetCursor(std::nullopt);
}

QLabel* MapWindow::RailFigures() const {
  return railFigures_;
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
  const geodesy::TileAtPoint found = geodesy::LocateTile(position.lat, position.lon);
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

void MapWindow::GoToEntered() {
  const QString text = goTo_->text();
  const geodesy::PlaceReading reading =
      geodesy::ReadPlace(text.toStdString(), i18n::CurrentSignLetters());
  if (!reading.ok()) {
    // Not a place in any notation: perhaps its name, which the search takes.
    if (finder_->Find(text, reading.problem)) {
      goToMessage_->clear();
    } else {
      goToMessage_->setText(Q(i18n::PlaceProblemMessage(reading.problem)));
    }
    return;
  }
  finder_->Forget();
  goToMessage_->clear();
  GoTo({reading.lat, reading.lon});
}

}  // namespace tilor::map

namespace tilor::map {

void MapWindow::OpenLineClicked() {
  QString path;
  const QString folder = OpenTilorSettings()->value(kLastFolderKey).toString();
  const QString filters = Q(i18n::rsLinesAndRailways) + ";;" + Q(i18n::rsLineFiles);
  if (!dialogs_->ChooseFileToOpen(filters, folder, path)) return;
  OpenTilorSettings()->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  StartLineRead(path);
}

void MapWindow::StartLineRead(const QString& path, bool fromRecent) {
  recentRead_ = fromRecent ? path : QString();
  StartLineJob(path, [file = QFile::encodeName(path).toStdString()](
                         const std::atomic<bool>& cancel) { return LoadLine(file, cancel); });
}

void MapWindow::StartLineJob(
    const QString& path, std::function<std::shared_ptr<LoadedLine>(const std::atomic<bool>&)> job) {
  CancelLineRead();
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  openLine_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  busyCursor_ = true;
  // Qt's own dialog: its Cancel button takes Qt's translation.
  progress_ = new QProgressDialog(this);
  progress_->setLabelText(Q(i18n::rsReadingLine).arg(QFileInfo(path).fileName()));
  progress_->setRange(0, 0);
  progress_->setObjectName("LineProgress");
  progress_->setWindowModality(Qt::WindowModal);
  // A busy bar has no value to time itself by: shown once the reading lasts,
  // by a timer of the window's that stops with the reading (the dialog's own
  // timer would show it when it is already done).
  progress_->setMinimumDuration(std::numeric_limits<int>::max());
  progress_->reset();
  progressDelay_.start(kProgressDelay);
  connect(progress_, &QProgressDialog::canceled, this, &MapWindow::CancelLineRead);
  // The thread shares the flag, never the window: its result comes back as a
  // queued call, which Qt drops if the window is gone.
  reader_ = std::thread([this, cancel = cancel_, job = std::move(job), path] {
    std::shared_ptr<LoadedLine> line = job(*cancel);
    QMetaObject::invokeMethod(
        this,
        [this, line, path, cancel] {
          // A reading given up, or overtaken by a newer one, is dropped.
          if (cancel != cancel_ || cancel->load()) return;
          LineRead(path, line);
        },
        Qt::QueuedConnection);
  });
}

void MapWindow::JoinReader() {
  if (reader_.joinable()) reader_.join();
  progressDelay_.stop();
  if (progress_ != nullptr) {
    // Closed before anything else is shown: a message box opened now must not
    // find the dialog still there, nor its signals still connected.
    progress_->disconnect(this);
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
  }
  if (busyCursor_) {
    QApplication::restoreOverrideCursor();
    busyCursor_ = false;
  }
  openLine_->setEnabled(true);
}

void MapWindow::CancelLineRead() {
  if (cancel_) cancel_->store(true);
  JoinReader();
}

void MapWindow::LineRead(const QString& path, std::shared_ptr<LoadedLine> line) {
  JoinReader();
  switch (line->outcome) {
    case LoadedLine::Outcome::kCancelled:
      return;
    case LoadedLine::Outcome::kFailed:
      dialogs_->ShowError(Q(i18n::rsLineNotRead).arg(Q(FailureMessage(*line))));
      return;
    case LoadedLine::Outcome::kChooseRailway:
      ChooseRailway(path, *line);
      return;
    case LoadedLine::Outcome::kRead:
      break;
  }
  AddLine(path, std::move(line));
}

void MapWindow::ChooseRailway(const QString& path, const LoadedLine& railways) {
  if (path == recentRead_) {
    const QString remembered = RememberedRailwayChoice(*OpenTilorSettings(), path);
    if (const auto entry = EntryOfChoice(railways.railwayEntries, remembered.toStdString())) {
      StartLineJob(path,
                   [data = railways.railways, entry = *entry](const std::atomic<bool>& cancel) {
                     return LoadRailway(*data, entry, cancel);
                   });
      return;
    }
  }
  std::optional<size_t> chosen;
  if (!lineDialogs_->ChooseRailway(QFileInfo(path).fileName(), railways.railwayEntries, chosen)) {
    return;
  }
  std::optional<osm::RailwayEntry> entry;
  if (chosen && *chosen < railways.railwayEntries.size()) {
    entry = railways.railwayEntries[*chosen];
  }
  StartLineJob(path, [data = railways.railways, entry](const std::atomic<bool>& cancel) {
    return LoadRailway(*data, entry, cancel);
  });
}

void MapWindow::AddLine(const QString& path, std::shared_ptr<const LoadedLine> line) {
  const OpenLine* added = nullptr;
  try {
    added = &lines_.Add(path, line);
  } catch (const tracks::TooManyTilesError& error) {
    dialogs_->ShowError(
        Q(i18n::rsLineNotRead).arg(QFileInfo(path).fileName() + ": " + error.what()));
    return;
  }
  const int id = added->id;
  AddRecentLine(*OpenTilorSettings(), path);
  if (!line->railwayChoice.empty()) {
    RememberRailwayChoice(*OpenTilorSettings(), path, QString::fromStdString(line->railwayChoice));
  }
  recentLines_->setEnabled(true);
  hovers_.Add(id, line);
  if (profileLineId_ == id) profileLineId_ = 0;  // replaced: shown again
  ShowLineInfo();
  ShowOverlays();
  ShowRailwayProfile();
  // Show the whole line or area.
  if (!line->southWestNorthEast) return;
  const auto [southWest, northEast] = *line->southWestNorthEast;
  // The map's height once the railway's profile, being computed now, takes
  // its strip under it.
  int mapHeight = map_->height();
  if (profileStrip_->isHidden() && profileStrip_->Computing()) {
    mapHeight -= profileStrip_->sizeHint().height() + std::max(0, layout()->spacing());
  }
  const int zoom = ZoomToFit(southWest, northEast, map_->width(), mapHeight, kLineShareOfWindow);
  // The middle of the box on the map, not in degrees: the map stretches north-south.
  const WorldPixel a = PixelFromLatLon(southWest, zoom);
  const WorldPixel b = PixelFromLatLon(northEast, zoom);
  map_->CenterOn(LatLonFromPixel({(a.x + b.x) / 2, (a.y + b.y) / 2}, zoom), zoom);
}

void MapWindow::RemoveLine(int id) {
  if (!lines_.Remove(id)) return;
  map_->RemoveOverlay(LineOverlayName(id));
  hovers_.Remove(id);
  ShowLineInfo();
  ShowTileCount();
  saveTiles_->setEnabled(!lines_.Tiles().empty());
  ShowRailwayProfile();
  RefreshStatus();
}

void MapWindow::ShowRailwayProfile() {
  const OpenLine* shown = lines_.LastRailway();
  const int id = shown != nullptr ? shown->id : 0;
  if (id == profileLineId_) return;
  profileLineId_ = id;
  hovers_.SetProfiled(id, 0);
  map_->RemoveOverlay(kProfilePlaceOverlay);
  std::vector<ProfileStrip::Line> railways;
  if (shown != nullptr) {
    // Every line of the railway gets its heights, the strip shows the first.
    for (const RailwayFigures& railway : shown->line->railway) {
      railways.push_back({PartOf(shown->line, railway.line), StationsOf(railway)});
    }
  }
  profileStrip_->SetRailways(std::move(railways));
}

void MapWindow::SaveRailwayFile(const RailwaySaver& save) {
  const std::shared_ptr<const osm::RailProfile> profile = profileStrip_->Profile();
  const osm::RailLine* line = profileStrip_->Railway();
  if (!profile || line == nullptr) return;
  // The folder of the railway's files saved last, else that of the lines opened.
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  const QString folder =
      settings->value(kRailwayFolderKey, settings->value(kLastFolderKey)).toString();
  const QString path = save(*dialogs_, folder, *line, *profile);
  if (!path.isEmpty()) settings->setValue(kRailwayFolderKey, QFileInfo(path).absolutePath());
}

void MapWindow::ShowProfileOf(size_t index) {
  profileStrip_->SetShown(index);
  hovers_.SetProfiled(profileLineId_, profileStrip_->Shown());
  RefreshStatus();
}

void MapWindow::MarkProfilePlace(std::optional<double> chainage) {
  const std::shared_ptr<const osm::RailProfile> profile = profileStrip_->Profile();
  if (!chainage || !profile || profile->points.empty()) {
    map_->RemoveOverlay(kProfilePlaceOverlay);
    return;
  }
  // Between the two profile points around the chainage.
  const std::vector<osm::ProfilePoint>& points = profile->points;
  const auto after = std::lower_bound(
      points.begin(), points.end(), *chainage,
      [](const osm::ProfilePoint& point, double at) { return point.chainage < at; });
  geodesy::LatLon place = after == points.end() ? points.back().point : after->point;
  if (after != points.begin() && after != points.end() && after->chainage > (after - 1)->chainage) {
    const osm::ProfilePoint& before = *(after - 1);
    const double t = (*chainage - before.chainage) / (after->chainage - before.chainage);
    place = {before.point.lat + t * (after->point.lat - before.point.lat),
             before.point.lon + t * (after->point.lon - before.point.lon)};
  }
  MapOverlay overlay;
  overlay.color = kProfilePlaceColor;
  overlay.labels.push_back(
      {place,
       Q(i18n::rsProfileCursor).arg(QString::number(*chainage / kMetresPerKm, 'f', kKmDecimals))});
  map_->SetOverlay(kProfilePlaceOverlay, overlay);
}

void MapWindow::ShowLineTiles() {
  for (const QString& name : lines_.SetMargin(margin_->value())) {
    dialogs_->ShowError(
        Q(i18n::rsLineNotRead).arg(name + ": " + tracks::TooManyTilesError().what()));
  }
  ShowOverlays();
}

void MapWindow::ShowOverlays() {
  for (const OpenLine& open : lines_.Lines()) {
    map_->SetOverlay(LineOverlayName(open.id), OverlayOf(open));
  }
  ShowTileCount();
  saveTiles_->setEnabled(!lines_.Tiles().empty());
}

void MapWindow::ShowTileCount() {
  // Empty while no line is shown.
  if (lines_.Empty()) {
    tileCount_->clear();
    return;
  }
  tileCount_->setText(Q(i18n::rsTileCount).arg(lines_.Tiles().size()));
}

void MapWindow::SaveTilesClicked() {
  const std::vector<geodesy::TileNumbers>& tiles = lines_.Tiles();
  if (lines_.Empty() || tiles.empty()) return;
  QStringList filters;
  filters.insert(kKmlFilterIndex, DialogFilter(i18n::rsKML_files));
  filters.insert(kGpxFilterIndex, DialogFilter(i18n::rsGPX_files));
  // The folder of the tiles saved last, else the first line's own.
  const QString firstPath = lines_.Lines().front().path;
  const QString folder =
      OpenTilorSettings()->value(kTilesFolderKey, QFileInfo(firstPath).absolutePath()).toString();
  QString typed;
  int filterIndex = kKmlFilterIndex;
  if (!dialogs_->ChooseFileToSave(filters, SuggestedTilesFile(folder, firstPath), typed,
                                  filterIndex)) {
    return;
  }
  const TilesFileChoice choice = ChooseTilesFile(typed, filterIndex);
  OpenTilorSettings()->setValue(kTilesFolderKey, QFileInfo(choice.path).absolutePath());
  const std::string path = QFile::encodeName(choice.path).toStdString();
  // Writing a route's tiles takes a moment: the pointer says so meanwhile.
  std::optional<BusyCursor> busy(std::in_place);
  try {
    // Every open line, with the tiles they need together.
    services::WriteCoverageFile(choice.format, lines_.Names().join(kListSeparator).toStdString(),
                                lines_.Shapes(), tiles, services::FileTarget::Path(path));
    saveMessage_->setText(Q(i18n::rsTilesSaved, static_cast<qint64>(tiles.size()))
                              .arg(tiles.size())
                              .arg(QDir::toNativeSeparators(choice.path)));
  } catch (const services::FileCreateError& error) {
    busy.reset();
    // The cause in the user's language, as the main window's saves give it.
    const std::string message =
        i18n::FileCreateMessage(error.path(), error.systemError(), error.refusal());
    dialogs_->ShowError(Q(i18n::rsTilesNotSaved).arg(Q(message)));
  }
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
