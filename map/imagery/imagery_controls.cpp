/*
 * Keeps the map's imagery in step with one choice of base layer and overlay, and saves tile images
 * from it. The choice comes from the settings at start and from the dialog later; both paths end
 * in Show(), which rebuilds the tile sources, hands the map new painting functions and refreshes
 * slider, buttons and credits. Those functions hold plain pointers to objects owned here, so they
 * have to be replaced whenever the sources are, and taken back at the end. Saving runs beside
 * this: a non-null saveRun_ marks a run under way and blocks a second one until ImagerySaved()
 * clears it.
 */
#include "map/imagery/imagery_controls.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "geodesy/tile_name.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "imagery/image_format.h"
#include "map/imagery/drawn_imagery_layer.h"
#include "map/imagery/imagery_save_run.h"
#include "map/imagery/tile_layer_painting.h"
#include "map/view/map_settings.h"
#include "map/view/map_widget.h"
#include "map/view/tile_source.h"

namespace tilor::map {
namespace {

using i18n::Q;
using services::ImageFormat;

constexpr const char* kSaveFolderKey = "map_imagery/save_folder";
constexpr const char* kSaveFormatKey = "map_imagery/save_format";
constexpr const char* kSaveSizeKey = "map_imagery/save_size";
// Tiles named in a message before the rest is left to "…".
constexpr size_t kNamedTiles = 10;
// Between the credits of the layers.
constexpr char kCreditJoin[] = " · ";
// Between the sentences of the status after a save.
constexpr char kStatusJoin[] = " — ";
// Turns the slider's 0 to 100 into the painter's 0 to 1, so 60 gives 0.6. As a double it also
// keeps the division from being an integer one, which would give 0 for everything below 100.
constexpr double kPercent = 100;

// Joins at most kNamedTiles names: twelve tiles give ten names and "…", exactly ten give the names
// alone.
QString TileNames(const std::vector<geodesy::TileNumbers>& tiles) {
  QStringList names;
  for (size_t k = 0; k < std::min(tiles.size(), kNamedTiles); ++k) {
    names << Q(geodesy::TileName(tiles[k]));
  }
  if (tiles.size() > kNamedTiles) names << "…";
  return names.join(", ");
}

// Proposes what earlier saves stored. A format name that is not recognised leaves the default of
// ImageryOutput, and a size that is no number reads as 0 before it is clamped into the allowed
// range.
ImageryOutput SavedOutput(const QSettings& settings) {
  ImageryOutput output;
  output.folder = settings.value(kSaveFolderKey).toString();
  const QString format = settings.value(kSaveFormatKey).toString();
  if (const std::optional<ImageFormat> named = imagery::ImageFormatNamed(format.toStdString())) {
    output.format = *named;
  }
  output.size = std::clamp(settings.value(kSaveSizeKey, services::kDefaultImageSize).toInt(),
                           services::kMinImageSize, services::kMaxImageSize);
  return output;
}

// Places the credits above the map's own in the map's corner as the map's
// size changes.
class CreditPlacer : public QObject {
 public:
  CreditPlacer(QObject* parent, QWidget* map, std::function<void()> place)
      : QObject(parent), place_(std::move(place)) {
    // The filter sees the map's events before the map does, but a resize event is sent after the
    // new size is set, so `place` can already read it.
    map->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place_();
    // False passes the event on; true would keep the map from ever handling its own resize.
    return false;
  }

 private:
  std::function<void()> place_;
};

}  // namespace

// The buttons, the slider and its label are children of `window`, which lays them out. The credits
// label is a child of the map instead, so its position is in the map's coordinates and it moves
// with the map.
ImageryControls::ImageryControls(MapWidget& map, Hooks hooks, QWidget* window)
    : QObject(window),
      map_(map),
      hooks_(std::move(hooks)),
      qtDialogs_(window),
      dialogs_(&qtDialogs_),
      imagery_(new QPushButton("Imagery…", window)),
      saveImagery_(new QPushButton("Save imagery…", window)),
      overlayLabel_(new QLabel("Overlay:", window)),
      opacity_(new QSlider(Qt::Horizontal, window)),
      credits_(new QLabel(&map)),
      drawn_(new DrawnImageryLayer(this)) {
  // English here; the catalogues translate them by the controls' names.
  imagery_->setObjectName("ImageryButton");
  imagery_->setToolTip(
      "Choose what the map shows: its own tiles, another tile server, a WMS layer or an image "
      "file (MBTiles, GeoPackage, GeoTIFF), and a tile layer over it");
  saveImagery_->setObjectName("SaveImageryButton");
  saveImagery_->setToolTip(
      "Save the imagery of every tile of the line, or of the picked tile, as georeferenced "
      "images");
  overlayLabel_->setObjectName("OverlayLabel");
  overlayLabel_->setBuddy(opacity_);
  opacity_->setObjectName("OverlayOpacity");
  opacity_->setToolTip("The opacity of the tile layer over the map");
  opacity_->setRange(0, static_cast<int>(kPercent));
  opacity_->setMaximumWidth(120);
  // Unnamed: its text is the user's own, never a catalogue's.
  credits_->setTextFormat(Qt::PlainText);
  // Lets clicks and drags that start on the credits reach the map beneath.
  credits_->setAttribute(Qt::WA_TransparentForMouseEvents);
  credits_->setAutoFillBackground(true);
  credits_->setMargin(2);
  QPalette palette = credits_->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 200));
  palette.setColor(QPalette::WindowText, Qt::black);
  credits_->setPalette(palette);
  credits_->hide();
  new CreditPlacer(this, &map, [this] { PlaceCredits(); });
  // Read before the first Show(), which may hide this label itself. isHidden() tells what was
  // asked for; isVisible() would be false for as long as the window is not on screen.
  mapCreditShown_ = !map.Attribution()->isHidden();

  connect(imagery_, &QPushButton::clicked, this, &ImageryControls::ChooseImagery);
  connect(saveImagery_, &QPushButton::clicked, this, &ImageryControls::SaveImageryClicked);
  connect(opacity_, &QSlider::valueChanged, this, [this](int value) {
    // Each new value is stored and repainted at once. No layer is rebuilt, because the overlay's
    // painting function reads choice_.overlayOpacity every time it paints.
    if (value == choice_.overlayOpacity) return;
    choice_.overlayOpacity = value;
    SaveImageryChoice(*OpenTilorSettings(), choice_);
    map_.update();
  });
  connect(drawn_, &DrawnImageryLayer::Changed, &map, qOverload<>(&QWidget::update));
  connect(drawn_, &DrawnImageryLayer::Failed, this, [this](const QString& reason) {
    if (hooks_.message != nullptr) hooks_.message->setText(Q(i18n::rsImageryProblem).arg(reason));
  });
  // The tile servers of the layers are asked for what the view shows.
  connect(&map, &MapWidget::ViewMoved, this, [this] {
    // The pointers are read when the signal comes, so sources replaced by Show() need no new
    // connection. A null one is a layer that is not a tile server.
    for (TileSource* source : {baseTiles_, overlayTiles_}) {
      if (source != nullptr && map_.isVisible()) source->SetWanted(TilesInView(map_.View()));
    }
  });
  // Last, since it uses the widgets, the drawn layer and mapCreditShown_ set up above.
  Show(LoadImageryChoice(*OpenTilorSettings()));
}

ImageryControls::~ImageryControls() {
  // The save first: its threads use a service; the layers' threads end with them.
  delete saveRun_;
  // The map paints no layer of ours from now on; its window is going, and
  // tells no one.
  const QSignalBlocker quiet(&map_);
  // Drops the painting functions while what they point to still exists: the tile sources and the
  // drawn layer are children of this object and are deleted only after this body, by QObject's
  // destructor.
  map_.SetTileLayers({});
}

// Stores the choice unchecked, so a caller should have asked ImageryChoiceProblem() first, as
// ChooseImagery() does.
void ImageryControls::Use(const ImageryChoice& choice) {
  SaveImageryChoice(*OpenTilorSettings(), choice);
  Show(choice);
}

// Rebuilds everything from `choice`, even the parts that have not changed. It does not write the
// settings; Use() does that.
void ImageryControls::Show(const ImageryChoice& choice) {
  choice_ = choice;
  // The map's former painting functions still point to these sources until SetTileLayers() below,
  // so nothing in between may make the map paint at once. update() is fine, as it only schedules a
  // paint.
  delete baseTiles_;
  baseTiles_ = nullptr;
  delete overlayTiles_;
  overlayTiles_ = nullptr;
  std::shared_ptr<const services::ImageryService> service;
  // Empty for both tile server kinds; `service` then stays null, and the drawn layer is given that
  // null in place of its former service.
  if (const std::optional<services::ImagerySettings> settings = DrawnBaseSettings(choice)) {
    auto made = std::make_shared<services::ImageryService>(*settings);
    // A file left out or a server refused: said, and the map stays plain.
    QStringList problems;
    for (const std::string& text : made->Warnings()) problems << Q(text);
    for (const std::string& text : made->Refusals()) problems << Q(text);
    if (!problems.isEmpty() && hooks_.message != nullptr) {
      hooks_.message->setText(Q(i18n::rsImageryProblem).arg(problems.join(kStatusJoin)));
    }
    // A service left without a source counts as none. One that lost only some of its sources is
    // still used, with the problems reported.
    if (made->SourceCount() > 0) service = std::move(made);
  }
  drawn_->SetService(service);
  // Repaints the whole map whichever tile arrived; Qt merges the requests of many tiles arriving
  // together into few paints.
  const auto repaint = [this](MapTile) { map_.update(); };
  if (choice.base == ImageryBase::kTileServer) {
    baseTiles_ = new TileSource(choice.address, this);
    connect(baseTiles_, &TileSource::TileArrived, this, repaint);
  }
  if (!choice.overlay.isEmpty()) {
    overlayTiles_ = new TileSource(choice.overlay, this);
    connect(overlayTiles_, &TileSource::TileArrived, this, repaint);
  }
  MapWidget::TileLayers layers;
  // A tile server is painted from its own source at full opacity, a WMS layer or a file by the
  // drawn layer. For the map's own tiles `base` stays empty.
  if (baseTiles_ != nullptr) {
    layers.base = [source = baseTiles_](QPainter& painter, const MapView& view) {
      PaintSourceTiles(painter, view, *source, 1);
    };
  } else if (choice.base != ImageryBase::kMapTiles) {
    // Set even when no source could be used, so a missing file does not look like a choice of the
    // map's own tiles.
    layers.base = [layer = drawn_](QPainter& painter, const MapView& view) {
      layer->Paint(painter, view);
    };
  }
  if (overlayTiles_ != nullptr) {
    // Captures `this` rather than the opacity, so that moving the slider shows at the next paint.
    layers.over = [this, source = overlayTiles_](QPainter& painter, const MapView& view) {
      PaintSourceTiles(painter, view, *source, choice_.overlayOpacity / kPercent);
    };
  }
  map_.SetTileLayers(std::move(layers));
  {
    // Without the blocker, an opacity of 150 would be cut to 100 by the slider and come back
    // through valueChanged as if the user had set it, and be saved.
    const QSignalBlocker blocker(opacity_);
    opacity_->setValue(choice.overlayOpacity);
  }
  opacity_->setEnabled(overlayTiles_ != nullptr);
  overlayLabel_->setEnabled(overlayTiles_ != nullptr);
  saveImagery_->setEnabled(saveRun_ == nullptr &&
                           SavedImagerySettings(choice, hooks_.mapTileServer).has_value());
  ShowCredits();
}

// Call this only after the window has set the label's visibility itself. ShowCredits() hides the
// same label for other bases, and that would be read here as the window's wish.
void ImageryControls::MapCreditChanged() {
  mapCreditShown_ = !map_.Attribution()->isHidden();
  ShowCredits();
}

void ImageryControls::ShowCredits() {
  QStringList credits;
  if (choice_.base != ImageryBase::kMapTiles && !choice_.credit.isEmpty()) {
    credits << choice_.credit;
  }
  if (overlayTiles_ != nullptr && !choice_.overlayCredit.isEmpty()) {
    credits << choice_.overlayCredit;
  }
  credits_->setText(credits.join(kCreditJoin));
  credits_->setVisible(!credits.isEmpty());
  // The map's own credit only while its tiles show.
  map_.Attribution()->setVisible(mapCreditShown_ && choice_.base == ImageryBase::kMapTiles);
  // Comes after both labels have their visibility, because the place of the credits depends on
  // whether the map's own credit is hidden.
  PlaceCredits();
}

void ImageryControls::PlaceCredits() {
  if (credits_->isHidden()) return;
  // The text may have changed, and the position below is worked out from the label's new size.
  credits_->adjustSize();
  const QLabel* own = map_.Attribution();
  // Right-aligned, directly above the map's own credit. On a map 600 high with an own credit of 18
  // and credits 20 high, `bottom` is 582 and the label's top is at 562; with the own credit hidden
  // it is at 580.
  const int bottom = map_.height() - (own->isHidden() ? 0 : own->sizeHint().height());
  credits_->move(map_.width() - credits_->width(), bottom - credits_->height());
  credits_->raise();
}

void ImageryControls::ChooseImagery() {
  // The dialog edits a copy, so cancelling or an unusable choice leaves choice_ as it was.
  ImageryChoice choice = choice_;
  if (!dialogs_->ChooseImagery(choice)) return;
  // Checked here as well as in ImageryDialog::accept(), because dialogs_ can be replaced through
  // SetDialogs().
  const QString problem = ImageryChoiceProblem(choice);
  if (!problem.isEmpty()) {
    dialogs_->ShowError(problem);
    return;
  }
  // Cleared before Use(), since Show() may write a problem of the new source into the same label.
  if (hooks_.message != nullptr) hooks_.message->clear();
  Use(choice);
}

void ImageryControls::SaveImageryClicked() {
  const std::optional<services::ImagerySettings> settings =
      SavedImagerySettings(choice_, hooks_.mapTileServer);
  if (!settings || saveRun_ != nullptr) return;
  // The open lines' tiles and the picked one, the picked one proposed, as
  // Save terrain… offers them.
  std::vector<std::vector<geodesy::TileNumbers>> sets;
  QStringList labels;
  const std::vector<geodesy::TileNumbers> lineTiles = hooks_.lineTiles();
  if (!lineTiles.empty()) {
    const auto count = static_cast<qint64>(lineTiles.size());
    labels << Q(i18n::rsTerrainOfLines, count).arg(count);
    sets.push_back(lineTiles);
  }
  if (const std::optional<geodesy::TileNumbers> picked = hooks_.pickedTile()) {
    labels << Q(i18n::rsTerrainPickedTile).arg(Q(geodesy::TileName(*picked)));
    sets.push_back({*picked});
  }
  if (sets.empty()) {
    dialogs_->ShowMessage(Q(i18n::rsNoImageryTiles));
    return;
  }
  // `labels` and `sets` run in parallel, so the index the dialog returns picks the tiles. The
  // picked tile is added last and is thus proposed: index 1 with open lines, 0 without.
  size_t chosen = sets.size() - 1;
  ImageryOutput output = SavedOutput(*OpenTilorSettings());
  if (!dialogs_->ChooseImageryOutput(output, labels, chosen)) return;
  // The index comes back from the dialog and is checked before it is used on `sets`.
  if (chosen >= sets.size() || !FolderReady(output.folder)) return;
  auto service = std::make_shared<const services::ImageryService>(*settings);
  if (service->SourceCount() == 0) {
    // OpenStreetMap's own servers forbid bulk downloads; other refusals and
    // a file left out are named as the service words them.
    QStringList problems;
    for (const std::string& text : service->Refusals()) problems << Q(text);
    for (const std::string& text : service->Warnings()) problems << Q(text);
    const bool openStreetMap =
        std::any_of(settings->sources.begin(), settings->sources.end(),
                    [](const std::string& source) { return IsOpenStreetMapServer(Q(source)); });
    dialogs_->ShowError(openStreetMap ? Q(i18n::rsImageryBulkRefused)
                                      : Q(i18n::rsImageryNotSaved).arg(problems.join("\n")));
    return;
  }
  services::ImageryJob job;
  job.size = output.size;
  job.format = output.format;
  job.folder = QFile::encodeName(output.folder).toStdString();
  // Kept because the result names only tiles; ImagerySaved() needs the folder for its message and
  // for the settings.
  runFolder_ = output.folder;
  {
    const std::unique_ptr<QSettings> kept = OpenTilorSettings();
    // Format and size are remembered as soon as the run starts, the folder only after a run
    // without failures.
    kept->setValue(kSaveFormatKey, QString::fromLatin1(imagery::ImageFormatName(output.format)));
    kept->setValue(kSaveSizeKey, output.size);
  }
  saveImagery_->setEnabled(false);
  saveRun_ =
      new ImagerySaveRun(std::move(service), std::move(sets[chosen]), job, imagery_->window());
  connect(saveRun_, &ImagerySaveRun::Finished, this, &ImageryControls::ImagerySaved);
}

// True only when the folder exists on return. A missing one is created, parents included, after
// asking; a "no" returns false without a further message.
bool ImageryControls::FolderReady(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  const QString shown = QDir::toNativeSeparators(folder);
  if (info.exists()) {
    dialogs_->ShowError(Q(i18n::rsImageryNotSaved).arg(Q(i18n::rsErrNotFolder)));
    return false;
  }
  if (!dialogs_->Ask(Q(i18n::rsCreateFolder).arg(shown))) return false;
  if (QDir().mkpath(folder)) return true;
  dialogs_->ShowError(Q(i18n::rsFolderNotCreated).arg(shown));
  return false;
}

void ImageryControls::ImagerySaved(const std::vector<services::TileImage>& images) {
  // This runs inside a signal of the run itself, so deleting it at once would destroy the sender
  // while it is still emitting.
  saveRun_->deleteLater();
  saveRun_ = nullptr;
  // Judged by the present choice, which may have changed during the run.
  saveImagery_->setEnabled(SavedImagerySettings(choice_, hooks_.mapTileServer).has_value());
  qint64 saved = 0;
  bool cancelled = false;
  std::vector<geodesy::TileNumbers> uncovered;
  QString failure;
  // Sorts each tile into one outcome; of other failures only the first is kept. Nine written tiles
  // and three without a source give "9 saved" and a second sentence naming the three.
  for (const services::TileImage& image : images) {
    if (!image.written.empty()) {
      ++saved;
    } else if (image.failure == services::kTileCancelled) {
      cancelled = true;
    } else if (image.failure == services::kNoSourceCovers) {
      uncovered.push_back(image.tile);
    } else if (failure.isEmpty()) {
      failure = Q(image.failure);
    }
  }
  const QString folder = QDir::toNativeSeparators(runFolder_);
  QStringList status;
  status << (cancelled ? Q(i18n::rsImageryCancelled, saved) : Q(i18n::rsImagerySaved, saved))
                .arg(saved)
                .arg(folder);
  if (!uncovered.empty()) {
    const auto count = static_cast<qint64>(uncovered.size());
    status << Q(i18n::rsImageryUncovered, count).arg(count).arg(TileNames(uncovered));
  }
  if (hooks_.message != nullptr) hooks_.message->setText(status.join(kStatusJoin));
  // Only a folder that took the images is proposed next time.
  if (failure.isEmpty()) OpenTilorSettings()->setValue(kSaveFolderKey, runFolder_);
  if (!failure.isEmpty()) dialogs_->ShowError(Q(i18n::rsImageryNotSaved).arg(failure));
}

}  // namespace tilor::map
