/*
 * Ties the elevation buttons, the relief shading, the height under the mouse and the terrain save
 * to one shared terrain service. Choosing paths stores them in the settings and starts a load;
 * when it ends, ElevationLoaded() hands the new service to the probe and the relief layer, drops
 * the cached height and shows which files were left out. Heights are answered asynchronously:
 * HeightText() asks the probe, and HeightFound() tells listeners to call it again. A save runs as
 * a separate object, one at a time, until TerrainSaved() reports its outcome.
 */
#include "map/terrain_controls.h"

#include <QDir>
#include <QEvent>
#include <QFile>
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
#include "map/elevation_probe.h"
#include "map/elevation_setting.h"
#include "map/elevation_source.h"
#include "map/map_dialogs.h"
#include "map/map_settings.h"
#include "map/map_widget.h"
#include "map/relief_layer.h"
#include "map/terrain_save_run.h"
#include "services/terrain_service.h"
#include "terrain/terrain_format.h"

namespace tilor::map {
namespace {

using i18n::Q;
using terrain::TerrainFormat;

// Keys of the stored choices; renaming one loses the value users have saved under it.
constexpr const char* kReliefKey = "map_window/relief";
constexpr const char* kTerrainFolderKey = "map_window/terrain_folder";
constexpr const char* kTerrainFormatKey = "map_window/terrain_format";
// Tiles named in a message before the rest is left to "…".
constexpr size_t kNamedTiles = 10;
constexpr int kNoticeMargin = 4;  // px from the map's edges
// Room kept under the notice for the scale bar and the credit.
constexpr int kNoticeBottom = 40;  // px

TerrainFormat SavedFormat(const QSettings& settings) {
  // The format names in the settings are the command line's.
  const std::string name = settings.value(kTerrainFormatKey).toString().toStdString();
  // A name that is not a known format falls back to TIFF.
  return terrain::TerrainFormatNamed(name).value_or(TerrainFormat::kTiff);
}

QString FormatName(TerrainFormat format) {
  // A string_view need not end in a null character, so the length is passed along.
  const std::string_view name = terrain::TerrainFormatName(format);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Twelve tiles give ten names and then "…"; exactly ten give the names alone.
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
  // As a child of the notice the placer is deleted with it, and Qt then drops the event filter
  // from the map.
  NoticePlacer(QLabel* notice, QWidget* map) : QObject(notice), notice_(notice), map_(map) {
    map->installEventFilter(this);
  }
  // Does nothing for a hidden notice, so a caller has to show it first.
  void Place() {
    if (notice_->isHidden()) return;
    // A map 800 px wide leaves 792 for the notice. The lower bound of 1 keeps the width positive
    // on a map narrower than both margins.
    const int width = std::max(1, map_->width() - 2 * kNoticeMargin);
    notice_->setFixedWidth(width);
    // The height of wrapped text follows from its width, so the width is settled first.
    notice_->setFixedHeight(std::max(1, notice_->heightForWidth(width)));
    // With a map 600 px high and a notice of 30 the top edge lies at 600 - 30 - 40 = 530.
    notice_->move(kNoticeMargin, map_->height() - notice_->height() - kNoticeBottom);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == map_ && event->type() == QEvent::Resize) Place();
    // The event is only observed; returning true would keep the resize from the map itself.
    return false;
  }

 private:
  QLabel* notice_;
  QWidget* map_;
};

}  // namespace

// The signals are connected before the saved settings are applied and the first load starts, so
// that both run through the same handlers as later changes by the user.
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
  // Stays off until ElevationLoaded() finds a service that has at least one file.
  saveTerrain_->setEnabled(false);
  // Unnamed: its text is set here, never by a catalogue.
  notice_->setWordWrap(true);
  notice_->setAutoFillBackground(true);
  notice_->setMargin(2);
  // Clicks pass through to the map below, so a click on the notice can also reach it as a place
  // click.
  notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette palette = notice_->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 220));
  palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
  notice_->setPalette(palette);
  notice_->hide();
  // The placer belongs to the notice, so this function may be called only while the notice exists.
  placeNotice_ = [placer = new NoticePlacer(notice_, &map)] { placer->Place(); };

  connect(elevation_, &QPushButton::clicked, this, &TerrainControls::ChooseElevation);
  connect(saveTerrain_, &QPushButton::clicked, this, &TerrainControls::SaveTerrainClicked);
  // Restoring a saved "on" also arrives here and switches the layer on. A saved "off" sends no
  // signal, as the button starts unchecked.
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
  connect(source_, &ElevationSource::Loaded, this, &TerrainControls::ElevationLoaded);
  // The answer is kept together with its position, because the mouse may have moved on by the time
  // it comes. A missing height is stored too, as a valid answer.
  connect(probe_, &ElevationProbe::Answered, this,
          [this](const geodesy::LatLon& position, std::optional<double> height) {
            heightAt_ = position;
            height_ = height;
            emit HeightFound();
          });

  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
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

// Returns the text only if the last answer was for exactly this position; otherwise it asks the
// probe and returns nothing for now. The caller must therefore repeat the call with unchanged
// coordinates after HeightFound().
QString TerrainControls::HeightText(const geodesy::LatLon& position) {
  if (!Service()) return {};
  if (heightAt_ && heightAt_->lat == position.lat && heightAt_->lon == position.lon) {
    // A known position without a height gives an empty text and does not ask again, which would
    // otherwise repeat with each answer. A height of 431.6 is shown as 432.
    return height_ ? Q(i18n::rsHeightHere).arg(std::lround(*height_)) : QString();
  }
  probe_->Ask(position);
  return {};
}

void TerrainControls::Retranslate() {
  // A notice the user has clicked away stays away when the language changes.
  if (notice_->isVisible()) ShowLeftOut();
}

void TerrainControls::ChooseElevation() {
  QStringList paths = ElevationPaths(*OpenTilorSettings());
  // A cancelled dialog leaves the settings and the loaded files alone.
  if (!hooks_.dialogs().ChooseElevationPaths(paths)) return;
  SetElevationPaths(*OpenTilorSettings(), paths);
  // ElevationLoaded() enables the button again.
  elevation_->setEnabled(false);
  source_->Load(paths);
}

void TerrainControls::ElevationLoaded() {
  elevation_->setEnabled(true);
  const std::shared_ptr<const services::TerrainService> service = Service();
  probe_->SetService(service);
  reliefLayer_->SetService(service);
  // The cached height came from the previous files. It has to go before ServiceChanged() is
  // emitted, or a listener that calls HeightText() would get the old value.
  heightAt_.reset();
  height_.reset();
  saveTerrain_->setEnabled(service && service->FileCount() > 0);
  ShowLeftOut();
  emit ServiceChanged();
}

void TerrainControls::ShowLeftOut() {
  const std::shared_ptr<const services::TerrainService> service = Service();
  // Also takes down a notice left from an earlier load once nothing is left out.
  if (!service || service->LeftOut().empty()) {
    notice_->hide();
    return;
  }
  QStringList paths;
  for (const std::string& path : service->LeftOut()) {
    // The service holds paths in the 8-bit encoding of the file system; decodeName() undoes what
    // encodeName() does.
    paths << QDir::toNativeSeparators(QFile::decodeName(path.c_str()));
  }
  notice_->setText(Q(i18n::rsElevationLeftOut).arg(paths.join(", ")));
  // Shown before it is placed, since the placer skips a hidden notice.
  notice_->show();
  notice_->raise();
  placeNotice_();
}

void TerrainControls::SaveTerrainClicked() {
  const std::shared_ptr<const services::TerrainService> service = Service();
  // The button alone is no guard: ElevationLoaded() can enable it while a save is still running.
  if (!service || saveRun_ != nullptr) return;
  std::vector<geodesy::TileNumbers> tiles = hooks_.tilesToSave();
  if (tiles.empty()) {
    hooks_.dialogs().ShowMessage(Q(i18n::rsNoTerrainTiles));
    return;
  }
  // The dialog works on a copy, so a cancel keeps saveFolder_ as it was.
  QString folder = saveFolder_;
  TerrainFormat format = SavedFormat(*OpenTilorSettings());
  if (!hooks_.dialogs().ChooseTerrainOutput(folder, format)) return;
  saveFolder_ = folder;
  const std::unique_ptr<QSettings> settings = OpenTilorSettings();
  settings->setValue(kTerrainFolderKey, folder);
  settings->setValue(kTerrainFormatKey, FormatName(format));
  TerrainSaveRequest request;
  request.tiles = std::move(tiles);
  request.output.folder = QFile::encodeName(folder).toStdString();
  request.output.format = format;
  saveTerrain_->setEnabled(false);
  // The run shares ownership of the service, so loading other elevation files meanwhile does not
  // take it away from the writing.
  saveRun_ = new TerrainSaveRun(service, std::move(request), elevation_->window());
  connect(saveRun_, &TerrainSaveRun::Finished, this, &TerrainControls::TerrainSaved);
}

void TerrainControls::TerrainSaved(const TerrainSaveOutcome& outcome) {
  // This slot is called from the run's own signal; deleting the run at once would destroy it in
  // the middle of emitting.
  saveRun_->deleteLater();
  saveRun_ = nullptr;
  saveTerrain_->setEnabled(Service() != nullptr);
  // Still the folder of this run, because no second save could start and change it.
  const QString folder = QDir::toNativeSeparators(saveFolder_);
  // After a file error the message appears only if some tile was saved before or beside it.
  // Without one it appears even for a count of 0.
  if (hooks_.saveMessage != nullptr && (outcome.saved > 0 || !outcome.fileError)) {
    hooks_.saveMessage->setText(Q(i18n::rsTerrainSaved).arg(outcome.saved).arg(folder));
  }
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
  // Told in addition to an error above, since tiles without elevation files are no failure.
  if (!outcome.uncovered.empty()) {
    hooks_.dialogs().ShowMessage(Q(i18n::rsTerrainUncovered)
                                     .arg(outcome.uncovered.size())
                                     .arg(TileNames(outcome.uncovered)));
  }
}

}  // namespace tilor::map
