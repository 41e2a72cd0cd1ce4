#include "map/map_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "export/coverage_export.h"
#include "export/tile_file_writer.h"
#include "export/xml_serializer.h"
#include "geodesy/place_reader.h"
#include "geodesy/tile_name.h"
#include "i18n/place_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "map/line_loading.h"
#include "map/map_settings.h"
#include "map/tile_source.h"
#include "services/route_tiles.h"

namespace tilor::map {

using i18n::Q;

namespace {

constexpr int kFirstWidth = 800;  // px, before the user resizes the window
constexpr int kFirstHeight = 600;
constexpr const char* kGeometryKey = "map_window/geometry";
// The name of the dataset in the files of "Save tiles…", as tilor-cli cover writes it.
constexpr char kTilesDatasetName[] = "tiles";
// How long a reading may take before its progress dialog shows (ms).
constexpr int kProgressDelay = 400;
// Share of the window the line's tiles fill when the map shows them.
constexpr double kLineShareOfWindow = 0.8;
const QColor kLineColor(200, 40, 0);

// A file filter of the catalogue ("files KML|*.kml") as Qt's file dialogs take it.
QString DialogFilter(const i18n::ResourceString& text) {
  const QStringList parts = Q(text).split('|');
  return parts.size() == 2 ? QString("%1 (%2)").arg(parts[0].trimmed(), parts[1].trimmed())
                           : parts.value(0);
}

// The lines of the overlay: each line, and each ring of an area closed.
std::vector<std::vector<LatLon>> OverlayLines(const std::vector<tracks::Shape>& shapes) {
  std::vector<std::vector<LatLon>> lines;
  for (const tracks::Shape& shape : shapes) {
    for (const std::vector<tracks::GeoPoint>& part : shape.parts) {
      std::vector<LatLon>& line = lines.emplace_back();
      line.reserve(part.size() + 1);
      for (const tracks::GeoPoint& point : part) line.push_back({point.lat, point.lon});
      if (shape.isArea && !line.empty()) line.push_back(line.front());
    }
  }
  return lines;
}

}  // namespace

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
      marginLabel_(new QLabel("Margin:", this)),
      margin_(new QSpinBox(this)),
      saveTiles_(new QPushButton("Save tiles…", this)),
      tileCount_(new QLabel(this)),
      qtDialogs_(this),
      dialogs_(&qtDialogs_) {
  setObjectName(kMapWindowName);
  // Closing the main window ends the program even while the map is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Tilor map");

  auto* goToLabel = new QLabel("Go to:", this);
  goToLabel->setObjectName("GoToLabel");
  goToLabel->setBuddy(goTo_);
  goTo_->setObjectName("GoToEdit");
  goTo_->setClearButtonEnabled(true);
  QPalette warning = goToMessage_->palette();
  warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
  goToMessage_->setPalette(warning);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* top = new QHBoxLayout;
  top->addWidget(goToLabel);
  top->addWidget(goTo_, 1);
  top->addWidget(goToMessage_, 1);
  top->addWidget(openLine_);
  top->addWidget(marginLabel_);
  top->addWidget(margin_);
  top->addWidget(tileCount_);
  top->addWidget(saveTiles_);
  openLine_->setObjectName("OpenLineButton");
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
  layout->addWidget(map_, 1);
  layout->addWidget(status_);

  connect(map_, &MapWidget::TilePicked, this, &MapWindow::TilePicked);
  connect(map_, &MapWidget::PointerMoved, this, &MapWindow::ShowStatus);
  connect(goTo_, &QLineEdit::returnPressed, this, &MapWindow::GoToEntered);
  connect(openLine_, &QPushButton::clicked, this, &MapWindow::OpenLineClicked);
  connect(saveTiles_, &QPushButton::clicked, this, &MapWindow::SaveTilesClicked);
  connect(margin_, &QSpinBox::valueChanged, this, [this] {
    if (line_) ShowLineTiles();
  });

  resize(kFirstWidth, kFirstHeight);
  restoreGeometry(OpenTilorSettings()->value(kGeometryKey).toByteArray());
  i18n::TranslationService::Instance().TranslateNewWindow(this, kMapWindowName);
}

MapWindow::~MapWindow() {
  CancelLineRead();
  SaveGeometry();
}

void MapWindow::closeEvent(QCloseEvent* event) {
  SaveGeometry();
  QWidget::closeEvent(event);
}

void MapWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    ShowTileCount();
    ShowSourceProblem();
  }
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
}

void MapWindow::ShowSourceProblem() {
  map_->SetSourceProblem(
      refusedServer_ ? Q(i18n::rsTileServerRefused).arg(QuotedValue(*refusedServer_)) : QString());
}

void MapWindow::SaveGeometry() const {
  OpenTilorSettings()->setValue(kGeometryKey, saveGeometry());
}

void MapWindow::ShowStatus(const LatLon& position) {
  const QString where = Q(geodesy::CornerText(position.lat, position.lon, notation_()));
  const std::optional<geodesy::TileNumbers> tile = TileAt(position);
  if (!tile) {
    status_->setText(where);
    return;
  }
  status_->setText(QString("X %1   Z %2   %3   %4")
                       .arg(tile->x)
                       .arg(tile->z)
                       .arg(Q(geodesy::TileName(*tile)), where));
}

void MapWindow::GoTo(const LatLon& position) {
  map_->CenterOn(position, map_->View().zoom);
  if (const std::optional<geodesy::TileNumbers> tile = TileAt(position)) emit TilePicked(*tile);
}

void MapWindow::GoToEntered() {
  const geodesy::PlaceReading reading =
      geodesy::ReadPlace(goTo_->text().toStdString(), i18n::CurrentSignLetters());
  if (!reading.ok()) {
    goToMessage_->setText(Q(i18n::PlaceProblemMessage(reading.problem)));
    return;
  }
  goToMessage_->clear();
  GoTo({reading.lat, reading.lon});
}

}  // namespace tilor::map

namespace tilor::map {

void MapWindow::OpenLineClicked() {
  QString path;
  if (!dialogs_->ChooseFileToOpen(Q(i18n::rsLineFiles), path)) return;
  StartLineRead(path);
}

void MapWindow::StartLineRead(const QString& path) {
  CancelLineRead();
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  openLine_->setEnabled(false);
  const QString name = QFileInfo(path).fileName();
  // Qt's own dialog: its Cancel button takes Qt's translation.
  progress_ = new QProgressDialog(this);
  progress_->setLabelText(Q(i18n::rsReadingLine).arg(name));
  progress_->setRange(0, 0);
  progress_->setObjectName("LineProgress");
  progress_->setWindowModality(Qt::WindowModal);
  // A busy bar has no value to time itself by: shown once the reading lasts.
  QTimer::singleShot(kProgressDelay, progress_, &QProgressDialog::show);
  connect(progress_, &QProgressDialog::canceled, this, &MapWindow::CancelLineRead);
  // The thread shares the flag, never the window: its result comes back as a
  // queued call, which Qt drops if the window is gone.
  reader_ = std::thread([this, cancel = cancel_, file = path.toStdString(), name] {
    std::shared_ptr<LoadedLine> line = LoadLine(file, *cancel);
    QMetaObject::invokeMethod(
        this,
        [this, line, name, cancel] {
          // A reading given up, or overtaken by a newer one, is dropped.
          if (cancel != cancel_ || cancel->load()) return;
          lineName_ = name;
          LineRead(line);
        },
        Qt::QueuedConnection);
  });
}

void MapWindow::JoinReader() {
  if (reader_.joinable()) reader_.join();
  if (progress_ != nullptr) {
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
  }
  openLine_->setEnabled(true);
}

void MapWindow::CancelLineRead() {
  if (cancel_) cancel_->store(true);
  JoinReader();
}

void MapWindow::LineRead(std::shared_ptr<LoadedLine> line) {
  JoinReader();
  if (line->outcome == LoadedLine::Outcome::kCancelled) return;
  if (line->outcome == LoadedLine::Outcome::kFailed) {
    dialogs_->ShowMessage(Q(i18n::rsLineNotRead).arg(Q(FailureMessage(*line))));
    return;
  }
  line_ = std::move(line);
  ShowLineTiles();
  // Show the whole line or area.
  LatLon southWest{90, 180};
  LatLon northEast{-90, -180};
  bool any = false;
  for (const tracks::Shape& shape : line_->shapes.Shapes()) {
    for (const std::vector<tracks::GeoPoint>& part : shape.parts) {
      for (const tracks::GeoPoint& point : part) {
        southWest = {std::min(southWest.lat, point.lat), std::min(southWest.lon, point.lon)};
        northEast = {std::max(northEast.lat, point.lat), std::max(northEast.lon, point.lon)};
        any = true;
      }
    }
  }
  if (!any) return;
  const int zoom =
      ZoomToFill(southWest, northEast, map_->width(), map_->height(), kLineShareOfWindow);
  map_->CenterOn({(southWest.lat + northEast.lat) / 2, (southWest.lon + northEast.lon) / 2}, zoom);
}

void MapWindow::ShowLineTiles() {
  lineTiles_.clear();
  try {
    lineTiles_ = line_->coverage.Result(margin_->value()).tiles;
  } catch (const tracks::TooManyTilesError& error) {
    dialogs_->ShowMessage(Q(i18n::rsLineNotRead).arg(lineName_ + ": " + error.what()));
  }
  map_->SetOverlay(kLineOverlayName,
                   {OverlayLines(line_->shapes.Shapes()), lineTiles_, kLineColor});
  ShowTileCount();
  saveTiles_->setEnabled(!lineTiles_.empty());
}

void MapWindow::ShowTileCount() {
  // Empty until a line is shown.
  if (line_) tileCount_->setText(Q(i18n::rsTileCount).arg(lineTiles_.size()));
}

void MapWindow::SaveTilesClicked() {
  if (!line_ || lineTiles_.empty()) return;
  const QStringList filters = {DialogFilter(i18n::rsKML_files), DialogFilter(i18n::rsGPX_files)};
  QString path;
  int filterIndex = 0;
  if (!dialogs_->ChooseFileToSave(filters, path, filterIndex)) return;
  const bool gpx = filterIndex == 1;
  const QString suffix = gpx ? ".gpx" : ".kml";
  if (QFileInfo(path).suffix().isEmpty()) path += suffix;
  std::vector<exports::RouteTile> tiles = services::RouteTilesOf(lineTiles_);
  try {
    if (gpx) {
      exports::WriteTileFile({exports::FileFormat::Gpx, kTilesDatasetName, std::move(tiles)},
                             path.toStdString());
    } else {
      const auto document = exports::BuildCoverageKmlDocument(
          kTilesDatasetName, lineName_.toStdString(), line_->shapes.Shapes(), tiles);
      exports::WriteXmlFile(*document->XMLDocument(), path.toStdString());
    }
  } catch (const exports::FileCreateError& error) {
    dialogs_->ShowMessage(Q(i18n::rsTilesNotSaved).arg(Q(error.what())));
  }
}

MapWindowControl* OpenMapWindow(const MapWindowSetup& setup, QWidget* parent) {
  const MapSource source = ChooseMapSource(QCoreApplication::arguments(), *OpenTilorSettings());
  if (source.refused) {
    qWarning(
        "Tilor: the tile server is not an http(s) address with {z}, {x} and {y}; "
        "the map shows no tiles.");
  }
  auto* window = new MapWindow(source.server, setup.notation, parent);
  window->DescribeSource(source);
  if (setup.tilePicked) {
    QObject::connect(window, &MapWindow::TilePicked, window, setup.tilePicked);
  }
  return window;
}

}  // namespace tilor::map
