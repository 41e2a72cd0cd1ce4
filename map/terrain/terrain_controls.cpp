/*
 * Runs the terrain tools of the map window: choosing elevation files, looking up heights, toggling
 * the relief and saving terrain. A choice of files goes to the settings and to source_; when
 * Loaded comes, ElevationLoaded hands the new service to the probe and the relief layer and resets
 * what depended on the old one. HeightText answers from the last height found or asks the probe,
 * whose answer leads to HeightFound. A save passes from SaveTerrainClicked through the dialog and
 * FolderReady to a TerrainSaveRun, and TerrainSaved reports how it ended; saveRun_ is non-null in
 * between.
 */
#include "map/terrain/terrain_controls.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "geodesy/tile_name.h"
#include "i18n/file_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/terrain/elevation_probe.h"
#include "map/terrain/elevation_setting.h"
#include "map/terrain/elevation_source.h"
#include "map/terrain/relief_layer.h"
#include "map/terrain/terrain_coverage.h"
#include "map/terrain/terrain_dialogs.h"
#include "map/terrain/terrain_save_run.h"
#include "map/view/map_dialogs.h"
#include "map/view/map_settings.h"
#include "map/view/map_widget.h"
#include "map/view/scale_bar.h"
#include "services/terrain_service.h"
#include "terrain/terrain_format.h"

namespace tilor::map {
namespace {

using i18n::Q;
using terrain::TerrainFormat;

// The keys tie saved choices to later sessions. Under a renamed key the old value is no longer
// read, and the relief, for one, would start switched off.
constexpr const char* kReliefKey = "map_window/relief";
constexpr const char* kTerrainFolderKey = "map_window/terrain_folder";
constexpr const char* kTerrainFormatKey = "map_window/terrain_format";
// Tiles named in a message before the rest is left to "…".
constexpr size_t kNamedTiles = 10;
constexpr int kNoticeMargin = 4;  // px from the map's edges
// Between the sentences of the status after a save: its first ends in a folder.
constexpr char kStatusJoin[] = " — ";

// Reads the format that TerrainSaved stored through FormatName. A name that TerrainFormatNamed
// does not know gives TIFF, so a setting edited by hand cannot stop a save.
TerrainFormat SavedFormat(const QSettings& settings) {
  // The format names in the settings are the command line's.
  const std::string name = settings.value(kTerrainFormatKey).toString().toStdString();
  return terrain::TerrainFormatNamed(name).value_or(TerrainFormat::kTiff);
}

QString FormatName(TerrainFormat format) {
  const std::string_view name = terrain::TerrainFormatName(format);
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Joins at most kNamedTiles names, so that a message stays readable for a long line: 12 tiles give
// ten names and "…", while exactly 10 give ten names and no "…".
QString TileNames(const std::vector<geodesy::TileNumbers>& tiles) {
  QStringList names;
  for (size_t k = 0; k < std::min(tiles.size(), kNamedTiles); ++k) {
    names << Q(geodesy::TileName(tiles[k]));
  }
  if (tiles.size() > kNamedTiles) names << "…";
  return names.join(", ");
}

// Keeps the notice at the bottom of the map, across its width where needed.
class NoticePlacer : public QObject {
 public:
  // The notice is the parent and so deletes the placer with itself; Qt then drops the event filter
  // from the map.
  NoticePlacer(QLabel* notice, QWidget* map) : QObject(notice), notice_(notice), map_(map) {
    map->installEventFilter(this);
  }
  void Place() {
    // isHidden() asks whether the notice itself was hidden, not whether it is on screen, so a
    // notice shown before its window opens is placed too.
    if (notice_->isHidden()) return;
    // The width is settled first because the height of wrapped text follows from it. A map 400 px
    // wide leaves 400 - 2 * 4 = 392 px; the lower bound of 1 covers a map narrower than its
    // margins.
    const int width = std::max(1, map_->width() - 2 * kNoticeMargin);
    notice_->setFixedWidth(width);
    notice_->setFixedHeight(std::max(1, notice_->heightForWidth(width)));
    // Above the scale bar and the credit, which it would hide.
    const int room = ScaleRoomAbove(map_->font()) + kNoticeMargin;
    notice_->move(kNoticeMargin, map_->height() - notice_->height() - room);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == map_ && event->type() == QEvent::Resize) Place();
    // False lets the map handle the event itself as well.
    return false;
  }

 private:
  QLabel* notice_;
  QWidget* map_;
};

}  // namespace

TerrainControls::TerrainControls(MapWidget& map, Hooks hooks, QWidget* window)
    : QObject(window),
      map_(map),
      hooks_(std::move(hooks)),
      elevation_(new QPushButton("Elevation…", window)),
      relief_(new QToolButton(window)),
      saveTerrain_(new QPushButton("Save terrain…", window)),
      notice_(new QLabel(&map)),
      source_(new ElevationSource(this)),
      probe_(new ElevationProbe(this)),
      reliefLayer_(new ReliefLayer(this)) {
  // English here; the catalogues translate them by the controls' names.
  elevation_->setObjectName("ElevationButton");
  elevation_->setToolTip(
      "Choose the elevation files and folders (SRTM .hgt, GeoTIFF and other rasters) for the "
      "height under the mouse, the relief and Save terrain…");
  relief_->setObjectName("ReliefButton");
  relief_->setText("Relief");
  relief_->setCheckable(true);
  relief_->setToolTip("Shade the map from the elevation files (hill shading)");
  saveTerrain_->setObjectName("SaveTerrainButton");
  saveTerrain_->setToolTip(
      "Save the heights of every tile of the line, or of the picked tile, as GeoTIFF, PNG or raw "
      "files");
  // Stays off until ElevationLoaded finds a service with at least one file.
  saveTerrain_->setEnabled(false);
  // Unnamed: its text is set here, never by a catalogue.
  notice_->setWordWrap(true);
  // Needed for the Window colour set below to be painted behind the text; its alpha of 220 lets a
  // little of the map show through.
  notice_->setAutoFillBackground(true);
  notice_->setMargin(2);
  // Clicks on the notice fall through to the map, whose PlaceClicked then hides it.
  notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette palette = notice_->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 220));
  palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
  notice_->setPalette(palette);
  notice_->hide();
  // The header holds a plain function, so NoticePlacer can stay private to this file.
  placeNotice_ = [placer = new NoticePlacer(notice_, &map)] { placer->Place(); };

  connect(elevation_, &QPushButton::clicked, this, &TerrainControls::ChooseElevation);
  connect(saveTerrain_, &QPushButton::clicked, this, &TerrainControls::SaveTerrainClicked);
  connect(relief_, &QToolButton::toggled, this, [this](bool on) {
    reliefLayer_->SetEnabled(on);
    OpenTilorSettings()->setValue(kReliefKey, on);
  });
  connect(reliefLayer_, &ReliefLayer::Changed, &map, qOverload<>(&QWidget::update));
  map.SetUnderlay([layer = reliefLayer_](QPainter& painter, const MapView& view) {
    layer->Paint(painter, view);
  });
  // A click on the map is the user's answer to the notice.
  connect(&map, &MapWidget::PlaceClicked, notice_, &QWidget::hide);
  // Connected before Load is called at the end of the constructor, so that no Loaded() is missed.
  connect(source_, &ElevationSource::Loaded, this, &TerrainControls::ElevationLoaded);
  connect(probe_, &ElevationProbe::Answered, this,
          [this](const geodesy::LatLon& position, std::optional<double> height) {
            // An answer without a height is kept as well: heightAt_ set with height_ empty means
            // "looked up, nothing there", and HeightText then does not ask again for that
            // position.
            heightAt_ = position;
            height_ = height;
            emit HeightFound();
          });

  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  // Comes after the toggled connection, so that a saved "on" also reaches the relief layer. A
  // saved "off" changes nothing and emits nothing, which fits the layer's own initial state.
  relief_->setChecked(settings->value(kReliefKey, false).toBool());
  saveFolder_ = settings->value(kTerrainFolderKey).toString();
  // Enabled again once the index is made: a second choice meanwhile would
  // wait for the first.
  elevation_->setEnabled(false);
  source_->Load(ElevationPaths(*settings));
}

TerrainControls::~TerrainControls() {
  // The save first: its thread uses the service the others share.
  delete saveRun_;
}

std::shared_ptr<const services::TerrainService> TerrainControls::Service() const {
  return source_->Service();
}

// Works in two rounds: the first call for a position starts a lookup and returns an empty text,
// and a call after HeightFound() gets the result. Since only the last answer is kept, going back
// to an earlier position asks again.
QString TerrainControls::HeightText(const geodesy::LatLon& position) {
  if (!Service()) return {};
  // The comparison is exact, so the caller must pass the very same position again after
  // HeightFound(); one recomputed with a tiny difference would count as a new place.
  if (heightAt_ && heightAt_->lat == position.lat && heightAt_->lon == position.lon) {
    // Rounded to whole metres: 311.6 is shown as 312.
    if (height_) return Q(i18n::rsHeightHere).arg(std::lround(*height_));
    // Inside a file without a height there: a void, said as such.
    return Service()->Covers(position) ? Q(i18n::rsNoHeightData) : QString();
  }
  probe_->Ask(position);
  return {};
}

void TerrainControls::Retranslate() {
  if (notice_->isVisible()) ShowLeftOut();
}

void TerrainControls::ChooseElevation() {
  QStringList paths = ElevationPaths(*OpenTilorSettings());
  // The dialog edits `paths` in place. When it returns false, neither the settings nor the loaded
  // files change.
  if (!hooks_.terrainDialogs().ChooseElevationPaths(paths)) return;
  SetElevationPaths(*OpenTilorSettings(), paths);
  // Disabled before Load, not after: ElevationLoaded enables the button again, and a later
  // disabling could undo that.
  elevation_->setEnabled(false);
  source_->Load(paths);
}

// Puts the new service, possibly null, into use. ServiceChanged comes last, so that whoever reacts
// to it by calling HeightText meets the new service and no height from the old files.
void TerrainControls::ElevationLoaded() {
  elevation_->setEnabled(true);
  const std::shared_ptr<const services::TerrainService> service = Service();
  probe_->SetService(service);
  reliefLayer_->SetService(service);
  // The remembered height came from the previous files; kept, it would be given for the same
  // position without a new lookup.
  heightAt_.reset();
  height_.reset();
  // A service can be in place and still hold no file, which leaves nothing to save from.
  saveTerrain_->setEnabled(service && service->FileCount() > 0);
  ShowLeftOut();
  emit ServiceChanged();
}

void TerrainControls::ShowLeftOut() {
  const std::shared_ptr<const services::TerrainService> service = Service();
  if (!service || service->LeftOut().empty()) {
    notice_->hide();
    return;
  }
  QStringList paths;
  for (const std::string& path : service->LeftOut()) {
    // Turns the path's bytes in the file system's encoding back into text, the reverse of
    // encodeName in SaveTerrainClicked.
    paths << QDir::toNativeSeparators(QFile::decodeName(path.c_str()));
  }
  notice_->setText(Q(i18n::rsElevationLeftOut).arg(paths.join(", ")));
  notice_->show();
  notice_->raise();
  // Must follow setText and show: the placer skips a hidden notice and takes the height from the
  // text.
  placeNotice_();
}

namespace {

// The dialog's entry for a set of tiles: its name and what the elevation
// files lack for it.
TerrainSaveChoice ChoiceOf(QString label, const std::vector<geodesy::TileNumbers>& tiles,
                           const services::TerrainService& service) {
  TerrainSaveChoice choice{std::move(label), {}, {}};
  const TerrainCoverage coverage = CoverageOf(tiles, service);
  // The two remarks are independent. When both apply they form one text with a space between, and
  // the cells to fetch are also listed one to a line.
  if (coverage.uncoveredTiles > 0) {
    const auto count = static_cast<qint64>(coverage.uncoveredTiles);
    choice.uncovered = Q(i18n::rsTerrainNoFile, count).arg(count);
  }
  if (!coverage.missingCells.empty()) {
    QStringList cells;
    for (const std::string& cell : coverage.missingCells) cells << Q(cell);
    choice.uncovered += (choice.uncovered.isEmpty() ? "" : " ") + Q(i18n::rsTerrainCellsToFetch);
    choice.cells = cells.join('\n');
  }
  return choice;
}

}  // namespace

// Builds the offered tile sets, lets the dialog choose one with folder and format, and starts the
// run. Each return before the run is created leaves saveRun_ null, so the button can be used
// again.
void TerrainControls::SaveTerrainClicked() {
  const std::shared_ptr<const services::TerrainService> service = Service();
  // The button's state alone does not rule out a second save: a load of elevation files that ends
  // during a run enables it again.
  if (!service || saveRun_ != nullptr) return;
  // What can be saved: the open lines' tiles and the picked one, the picked
  // one proposed, since picking it came after the lines were open or it is
  // all there is.
  std::vector<std::vector<geodesy::TileNumbers>> sets;
  // Filled in step with `sets`, because the index the dialog returns is used for both.
  std::vector<TerrainSaveChoice> choices;
  const std::vector<geodesy::TileNumbers> lineTiles = hooks_.lineTiles();
  if (!lineTiles.empty()) {
    const auto count = static_cast<qint64>(lineTiles.size());
    choices.push_back(ChoiceOf(Q(i18n::rsTerrainOfLines, count).arg(count), lineTiles, *service));
    sets.push_back(lineTiles);
  }
  if (const std::optional<geodesy::TileNumbers> picked = hooks_.pickedTile()) {
    choices.push_back(ChoiceOf(Q(i18n::rsTerrainPickedTile).arg(Q(geodesy::TileName(*picked))),
                               {*picked}, *service));
    sets.push_back({*picked});
  }
  if (sets.empty()) {
    hooks_.dialogs().ShowMessage(Q(i18n::rsNoTerrainTiles));
    return;
  }
  // The last set is proposed: with lines and a picked tile that is index 1, the picked tile; with
  // lines alone it is index 0. The check for no sets above keeps the subtraction from wrapping
  // around.
  size_t chosen = sets.size() - 1;
  QString folder = saveFolder_;
  TerrainFormat format = SavedFormat(*OpenTilorSettings());
  if (!hooks_.terrainDialogs().ChooseTerrainOutput(folder, format, choices, chosen)) return;
  // The index is checked before FolderReady, which may create a folder; an index out of range thus
  // leaves the disk untouched.
  if (chosen >= sets.size() || !FolderReady(folder)) return;
  // Held apart from saveFolder_ until the outcome is known, so that a failed run does not replace
  // the folder proposed next time.
  runFolder_ = folder;
  runFormat_ = FormatName(format);
  TerrainSaveRequest request;
  request.tiles = std::move(sets[chosen]);
  request.output.folder = QFile::encodeName(folder).toStdString();
  request.output.format = format;
  saveTerrain_->setEnabled(false);
  // Gets the service the choices were worked out from, even if another was put in place while the
  // dialog was open.
  saveRun_ = new TerrainSaveRun(service, std::move(request), elevation_->window());
  connect(saveRun_, &TerrainSaveRun::Finished, this, &TerrainControls::TerrainSaved);
}

bool TerrainControls::FolderReady(const QString& folder) {
  const QFileInfo info(folder);
  // An existing folder passes without a question. Otherwise a file of that name gives an error, a
  // free name leads to the question, and a refusal there ends the save without a further message.
  if (info.isDir()) return true;
  const QString shown = QDir::toNativeSeparators(folder);
  // A file of that name: the save would fail on its first tile; said now.
  if (info.exists() || !hooks_.dialogs().Ask(Q(i18n::rsCreateFolder).arg(shown))) {
    if (info.exists()) {
      hooks_.dialogs().ShowError(Q(i18n::rsTerrainNotSaved).arg(Q(i18n::rsErrNotFolder)));
    }
    return false;
  }
  // Creates missing parent folders too.
  if (QDir().mkpath(folder)) return true;
  hooks_.dialogs().ShowError(Q(i18n::rsFolderNotCreated).arg(shown));
  return false;
}

void TerrainControls::TerrainSaved(const TerrainSaveOutcome& outcome) {
  // The run is the sender of the signal being handled, so it must outlive this call; deleteLater
  // leaves the deletion to the event loop. Clearing the pointer now allows the next save.
  saveRun_->deleteLater();
  saveRun_ = nullptr;
  saveTerrain_->setEnabled(Service() != nullptr);
  const QString folder = QDir::toNativeSeparators(runFolder_);
  const auto saved = static_cast<qint64>(outcome.saved);
  const bool failed = outcome.fileError || outcome.outOfMemory || !outcome.otherError.empty();
  // The status line says how it ended; no earlier message stays.
  QStringList status;
  // A failure takes precedence over a cancellation. The number of tiles saved is given in all
  // three cases, since files written before the end may be in the folder.
  if (failed) {
    status << Q(i18n::rsTerrainSaveFailed, saved).arg(saved).arg(folder);
  } else if (outcome.cancelled) {
    status << Q(i18n::rsTerrainCancelled, saved).arg(saved).arg(folder);
  } else {
    status << Q(i18n::rsTerrainSaved, saved).arg(saved).arg(folder);
  }
  if (outcome.jobsHeldByMemory > 0) {
    const auto jobs = static_cast<qint64>(outcome.jobsHeldByMemory);
    status << Q(i18n::rsTerrainJobsByMemory, jobs).arg(jobs);
  }
  if (outcome.voidsLeft > 0) {
    const auto voids = static_cast<qint64>(outcome.voidsLeft);
    status << Q(i18n::rsTerrainVoidsLeft, voids).arg(voids);
  }
  if (!outcome.uncovered.empty()) {
    const auto uncovered = static_cast<qint64>(outcome.uncovered.size());
    status << Q(i18n::rsTerrainNoFile, uncovered).arg(uncovered);
  }
  if (hooks_.saveMessage != nullptr) hooks_.saveMessage->setText(status.join(kStatusJoin));
  // Only a folder that took the files is proposed next time.
  if (!failed) {
    // A cancelled run gets here as well, because it does not count as failed.
    saveFolder_ = runFolder_;
    const std::unique_ptr<QSettings> settings = OpenTilorSettings();
    settings->setValue(kTerrainFolderKey, runFolder_);
    settings->setValue(kTerrainFormatKey, runFormat_);
  }
  // The dialogs come after the button, the status line and the settings are up to date. At most
  // one error is shown, a file error before the others.
  if (outcome.fileError) {
    const exports::FileCreateError& error = *outcome.fileError;
    // The cause in the user's language, as every other save gives it.
    hooks_.dialogs().ShowError(
        Q(i18n::rsTerrainNotSaved)
            .arg(Q(i18n::FileCreateMessage(error.path(), error.systemError(), error.refusal()))));
  } else if (outcome.outOfMemory) {
    hooks_.dialogs().ShowError(Q(i18n::rsTerrainNotSaved).arg(Q(i18n::rsErrOutOfMemory)));
  } else if (!outcome.otherError.empty()) {
    hooks_.dialogs().ShowError(Q(i18n::rsTerrainNotSaved).arg(Q(outcome.otherError)));
  }
  // Not part of the chain above: tiles that no file covers are named after a failed run too, in a
  // message of their own.
  if (!outcome.uncovered.empty()) {
    const auto uncovered = static_cast<qint64>(outcome.uncovered.size());
    hooks_.dialogs().ShowMessage(
        Q(i18n::rsTerrainUncovered, uncovered).arg(uncovered).arg(TileNames(outcome.uncovered)));
  }
}

}  // namespace tilor::map
