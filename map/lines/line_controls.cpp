#include "map/lines/line_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "i18n/file_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/lines/line_dialogs.h"
#include "map/lines/line_loading.h"
#include "map/lines/open_lines_panel.h"
#include "map/lines/profile_strip.h"
#include "map/lines/railway_saving.h"
#include "map/lines/ruler.h"
#include "map/lines/tiles_file_choice.h"
#include "map/view/map_dialogs.h"
#include "map/view/map_settings.h"
#include "map/view/map_widget.h"
#include "map/view/map_window_state.h"
#include "map/view/pointer_note.h"
#include "services/terrain_service.h"
#include "services/tile_files.h"

namespace tilor::map {

using i18n::Q;

namespace {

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
constexpr double kMetresPerKm = 1000;
constexpr int kKmDecimals = 3;  // a ruler's length to the metre
constexpr char kTitleSeparator[] = " — ";
constexpr char kListSeparator[] = ", ";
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

LineControls::LineControls(MapWidget& map, Hooks hooks, QWidget* window)
    : QObject(window),
      map_(map),
      hooks_(std::move(hooks)),
      window_(window),
      openLine_(new QPushButton("Open line…", window)),
      recentLines_(new QPushButton(window)),
      marginLabel_(new QLabel("Margin:", window)),
      margin_(new QSpinBox(window)),
      saveTiles_(new QPushButton("Save tiles…", window)),
      tileCount_(new QLabel(window)),
      measure_(new QToolButton(window)),
      measureLabel_(new QLabel(window)),
      lineInfo_(new QLabel(window)),
      linesPanel_(new OpenLinesPanel(window)),
      profileStrip_(new ProfileStrip(window)),
      railFigures_(new PointerNote(&map)) {
  openLine_->setObjectName("OpenLineButton");
  recentLines_->setObjectName("RecentLinesButton");
  recentLines_->setText("Recent lines");
  // A push button leaves room for its menu's arrow beside the caption, which
  // a tool button draws over the caption's end.
  recentLines_->setMenu(new QMenu(recentLines_));
  connect(recentLines_->menu(), &QMenu::aboutToShow, this, &LineControls::FillRecentLines);
  marginLabel_->setObjectName("MarginLabel");
  marginLabel_->setBuddy(margin_);
  margin_->setObjectName("MarginEdit");
  margin_->setRange(0, tracks::kMaxMargin);
  saveTiles_->setObjectName("SaveTilesButton");
  saveTiles_->setEnabled(false);
  tileCount_->setObjectName("TileCountLabel");
  measure_->setObjectName("MeasureButton");
  measure_->setText("Measure");
  measure_->setCheckable(true);
  SetToolTips();

  connect(measure_, &QToolButton::toggled, this, [this](bool on) {
    map_.SetMeasuring(on);
    if (!on) map_.ClearPath();
  });
  connect(&map_, &MapWidget::PathChanged, this, &LineControls::ShowPathMeasure);
  connect(openLine_, &QPushButton::clicked, this, &LineControls::OpenLineClicked);
  connect(saveTiles_, &QPushButton::clicked, this, &LineControls::SaveTilesClicked);
  progressDelay_.setSingleShot(true);
  connect(&progressDelay_, &QTimer::timeout, this, [this] {
    if (progress_ != nullptr) progress_->show();
  });
  connect(margin_, &QSpinBox::valueChanged, this, &LineControls::ShowLineTiles);
  connect(linesPanel_, &OpenLinesPanel::RemoveClicked, this, &LineControls::RemoveLine);
  connect(profileStrip_, &ProfileStrip::LineChosen, this, &LineControls::ShowProfileOf);
  connect(profileStrip_, &ProfileStrip::Pointed, this, &LineControls::MarkProfilePlace);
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
            emit StatusChanged();
          });

  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  profileStrip_->SetGradeBase(
      settings->value(kGradeBaseKey, static_cast<int>(osm::kDefaultGradeBase)).toInt());
  connect(profileStrip_, &ProfileStrip::GradeBaseChosen, this,
          [](int metres) { OpenTilorSettings()->setValue(kGradeBaseKey, metres); });
  margin_->setValue(LoadMargin(*settings, tracks::kMaxMargin, margin_->value()));
  lines_.SetMargin(margin_->value());  // the lines opened take the margin shown
  recentLines_->setEnabled(!RecentLines(*settings).isEmpty());
}

LineControls::~LineControls() {
  CancelLineRead();
}

void LineControls::SetToolTips() {
  // English here; the catalogues translate them by the controls' names.
  recentLines_->setToolTip("Open one of the line files opened last");
  measure_->setToolTip(
      "Measure a path: drag on the map to draw it (Shift+drag measures without this button)");
  openLine_->setToolTip(
      "Add a line or area (GPX, KML, KMZ, GeoJSON) or a railway of OpenStreetMap data to the map "
      "and shade the tiles it needs");
  margin_->setToolTip("Tiles added around the line on every side");
  tileCount_->setToolTip("The number of tiles the line needs, with the margin");
  saveTiles_->setToolTip("Save the shaded tiles as KML or GPX");
}

QLabel* LineControls::RailFigures() const {
  return railFigures_;
}

void LineControls::SetTerrain(std::shared_ptr<const services::TerrainService> terrain) {
  profileStrip_->SetTerrain(std::move(terrain));
}

void LineControls::Retranslate() {
  ShowTileCount();
  ShowPathMeasure();
  ShowLineInfo();
}

void LineControls::SaveState(QSettings& settings) const {
  SaveMargin(settings, margin_->value());
}

void LineControls::PointAt(const geodesy::LatLon& position) {
  // The railway's figures by the mouse, whole in any language, where the
  // status line would cut them off beside the line's summary.
  const WorldPixel pointer = map_.View().ScreenFromLatLon(position);
  railFigures_->ShowAt(hovers_.Text(position, map_.View().zoom),
                       QPoint(int(std::lround(pointer.x)), int(std::lround(pointer.y))));
  // The same place marked on the profile, when it is on the line profiled.
  const std::optional<RailwayHovers::Found> found = hovers_.At(position, map_.View().zoom);
  profileStrip_->SetCursor(found && found->profiled ? std::optional(found->pointed.chainage)
                                                    : std::nullopt);
}

void LineControls::PointAway() {
  railFigures_->hide();
  profileStrip_->SetCursor(std::nullopt);
}

void LineControls::ShowLineInfo() {
  linesPanel_->Show(lines_);
  if (lines_.Empty()) {
    lineInfo_->clear();
    window_->setWindowTitle(Q(i18n::rsMapTitle));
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
  window_->setWindowTitle(Q(i18n::rsMapTitle) + kTitleSeparator + files.join(kListSeparator));
}

void LineControls::ShowPathMeasure() {
  const std::vector<geodesy::LatLon>& path = map_.MeasuredPath();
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

void LineControls::FillRecentLines() {
  QMenu* menu = recentLines_->menu();
  menu->clear();
  for (const QString& path : RecentLines(*OpenTilorSettings())) {
    menu->addAction(QDir::toNativeSeparators(path), this,
                    [this, path] { StartLineRead(path, true); });
  }
}

void LineControls::OpenDropped(const QString& path) {
  OpenTilorSettings()->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  StartLineRead(path);
}

void LineControls::OpenLineClicked() {
  QString path;
  const QString folder = OpenTilorSettings()->value(kLastFolderKey).toString();
  const QString filters = Q(i18n::rsLinesAndRailways) + ";;" + Q(i18n::rsLineFiles);
  if (!hooks_.dialogs().ChooseFileToOpen(filters, folder, path)) return;
  OpenTilorSettings()->setValue(kLastFolderKey, QFileInfo(path).absolutePath());
  StartLineRead(path);
}

void LineControls::StartLineRead(const QString& path, bool fromRecent) {
  recentRead_ = fromRecent ? path : QString();
  StartLineJob(path, [file = QFile::encodeName(path).toStdString()](
                         const std::atomic<bool>& cancel) { return LoadLine(file, cancel); });
}

void LineControls::StartLineJob(
    const QString& path, std::function<std::shared_ptr<LoadedLine>(const std::atomic<bool>&)> job) {
  CancelLineRead();
  openLine_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  busyCursor_ = true;
  // Qt's own dialog: its Cancel button takes Qt's translation.
  progress_ = new QProgressDialog(window_);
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
  connect(progress_, &QProgressDialog::canceled, this, &LineControls::CancelLineRead);
  // The job shares nothing with the controls; a reading given up, or
  // overtaken by a newer one, is dropped.
  reader_.Run(std::move(job),
              [this, path](std::shared_ptr<LoadedLine> line) { LineRead(path, std::move(line)); });
}

void LineControls::EndReading() {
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

void LineControls::CancelLineRead() {
  reader_.Cancel();
  EndReading();
}

void LineControls::LineRead(const QString& path, std::shared_ptr<LoadedLine> line) {
  EndReading();
  switch (line->outcome) {
    case LoadedLine::Outcome::kCancelled:
      return;
    case LoadedLine::Outcome::kFailed:
      hooks_.dialogs().ShowError(Q(i18n::rsLineNotRead).arg(Q(FailureMessage(*line))));
      return;
    case LoadedLine::Outcome::kChooseRailway:
      ChooseRailway(path, *line);
      return;
    case LoadedLine::Outcome::kRead:
      break;
  }
  AddLine(path, std::move(line));
}

void LineControls::ChooseRailway(const QString& path, const LoadedLine& railways) {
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
  if (!hooks_.lineDialogs().ChooseRailway(QFileInfo(path).fileName(), railways.railwayEntries,
                                          chosen)) {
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

void LineControls::AddLine(const QString& path, std::shared_ptr<const LoadedLine> line) {
  const OpenLine* added = nullptr;
  try {
    added = &lines_.Add(path, line);
  } catch (const tracks::TooManyTilesError& error) {
    hooks_.dialogs().ShowError(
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
  int mapHeight = map_.height();
  if (profileStrip_->isHidden() && profileStrip_->Computing()) {
    mapHeight -= profileStrip_->sizeHint().height() + std::max(0, window_->layout()->spacing());
  }
  const int zoom = ZoomToFit(southWest, northEast, map_.width(), mapHeight, kLineShareOfWindow);
  // The middle of the box on the map, not in degrees: the map stretches north-south.
  const WorldPixel a = PixelFromLatLon(southWest, zoom);
  const WorldPixel b = PixelFromLatLon(northEast, zoom);
  map_.CenterOn(LatLonFromPixel({(a.x + b.x) / 2, (a.y + b.y) / 2}, zoom), zoom);
}

void LineControls::RemoveLine(int id) {
  if (!lines_.Remove(id)) return;
  map_.RemoveOverlay(LineOverlayName(id));
  hovers_.Remove(id);
  ShowLineInfo();
  ShowTileCount();
  saveTiles_->setEnabled(!lines_.Tiles().empty());
  ShowRailwayProfile();
  emit StatusChanged();
}

void LineControls::ShowRailwayProfile() {
  const OpenLine* shown = lines_.LastRailway();
  const int id = shown != nullptr ? shown->id : 0;
  if (id == profileLineId_) return;
  profileLineId_ = id;
  hovers_.SetProfiled(id, 0);
  map_.RemoveOverlay(kProfilePlaceOverlay);
  std::vector<ProfileStrip::Line> railways;
  if (shown != nullptr) {
    // Every line of the railway gets its heights, the strip shows the first.
    for (const RailwayFigures& railway : shown->line->railway) {
      railways.push_back({PartOf(shown->line, railway.line), StationsOf(railway)});
    }
  }
  profileStrip_->SetRailways(std::move(railways));
}

void LineControls::SaveRailwayFile(const RailwaySaver& save) {
  const std::shared_ptr<const osm::RailProfile> profile = profileStrip_->Profile();
  const osm::RailLine* line = profileStrip_->Railway();
  if (!profile || line == nullptr) return;
  // The folder of the railway's files saved last, else that of the lines opened.
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  const QString folder =
      settings->value(kRailwayFolderKey, settings->value(kLastFolderKey)).toString();
  const QString path = save(hooks_.dialogs(), folder, *line, *profile);
  if (!path.isEmpty()) settings->setValue(kRailwayFolderKey, QFileInfo(path).absolutePath());
}

void LineControls::ShowProfileOf(size_t index) {
  profileStrip_->SetShown(index);
  hovers_.SetProfiled(profileLineId_, profileStrip_->Shown());
  emit StatusChanged();
}

void LineControls::MarkProfilePlace(std::optional<double> chainage) {
  const std::shared_ptr<const osm::RailProfile> profile = profileStrip_->Profile();
  if (!chainage || !profile || profile->points.empty()) {
    map_.RemoveOverlay(kProfilePlaceOverlay);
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
  map_.SetOverlay(kProfilePlaceOverlay, overlay);
}

void LineControls::ShowLineTiles() {
  for (const QString& name : lines_.SetMargin(margin_->value())) {
    hooks_.dialogs().ShowError(
        Q(i18n::rsLineNotRead).arg(name + ": " + tracks::TooManyTilesError().what()));
  }
  ShowOverlays();
}

void LineControls::ShowOverlays() {
  for (const OpenLine& open : lines_.Lines()) {
    map_.SetOverlay(LineOverlayName(open.id), OverlayOf(open));
  }
  ShowTileCount();
  saveTiles_->setEnabled(!lines_.Tiles().empty());
}

void LineControls::ShowTileCount() {
  // Empty while no line is shown.
  if (lines_.Empty()) {
    tileCount_->clear();
    return;
  }
  tileCount_->setText(Q(i18n::rsTileCount).arg(lines_.Tiles().size()));
}

void LineControls::SaveTilesClicked() {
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
  if (!hooks_.dialogs().ChooseFileToSave(filters, SuggestedTilesFile(folder, firstPath), typed,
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
    hooks_.saveMessage->setText(Q(i18n::rsTilesSaved, static_cast<qint64>(tiles.size()))
                                    .arg(tiles.size())
                                    .arg(QDir::toNativeSeparators(choice.path)));
  } catch (const services::FileCreateError& error) {
    busy.reset();
    // The cause in the user's language, as the main window's saves give it.
    const std::string message =
        i18n::FileCreateMessage(error.path(), error.systemError(), error.refusal());
    hooks_.dialogs().ShowError(Q(i18n::rsTilesNotSaved).arg(Q(message)));
  }
}

}  // namespace tilor::map
