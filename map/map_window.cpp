#include "map/map_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

#include "geodesy/place_reader.h"
#include "geodesy/tile_name.h"
#include "i18n/place_messages.h"
#include "i18n/translation_service.h"
#include "map/map_settings.h"
#include "map/tile_source.h"

namespace tilor::map {

namespace {

constexpr int kFirstWidth = 800;  // px, before the user resizes the window
constexpr int kFirstHeight = 600;
constexpr const char* kGeometryKey = "map_window/geometry";

QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

TFMap::TFMap(const QString& tileServer, std::function<geodesy::CornerTextOptions()> notation,
             QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(new TileSource(tileServer, this)),
      map_(new MapWidget(*source_, this)),
      goTo_(new QLineEdit(this)),
      goToMessage_(new QLabel(this)),
      status_(new QLabel(this)),
      notation_(std::move(notation)) {
  setObjectName("TFMap");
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
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(map_, 1);
  layout->addWidget(status_);

  connect(map_, &MapWidget::TilePicked, this, &TFMap::TilePicked);
  connect(map_, &MapWidget::PointerMoved, this, &TFMap::ShowStatus);
  connect(goTo_, &QLineEdit::returnPressed, this, &TFMap::GoToEntered);

  resize(kFirstWidth, kFirstHeight);
  restoreGeometry(OpenTilorSettings()->value(kGeometryKey).toByteArray());
  i18n::TranslationService::Instance().TranslateNewWindow(this, "TFMap");
}

TFMap::~TFMap() {
  SaveGeometry();
}

void TFMap::closeEvent(QCloseEvent* event) {
  SaveGeometry();
  QWidget::closeEvent(event);
}

void TFMap::SaveGeometry() const {
  OpenTilorSettings()->setValue(kGeometryKey, saveGeometry());
}

void TFMap::ShowStatus(const LatLon& position) {
  const QString where = Q(geodesy::CornerText(position.lat, position.lon, notation_()));
  const std::optional<WorldTile> tile = TileAt(position);
  if (!tile) {
    status_->setText(where);
    return;
  }
  status_->setText(QString("X %1   Z %2   %3   %4")
                       .arg(tile->tileX)
                       .arg(tile->tileZ)
                       .arg(Q(geodesy::TileName({tile->tileX, tile->tileZ})), where));
}

void TFMap::GoTo(const LatLon& position) {
  map_->CenterOn(position, map_->View().zoom);
  if (const std::optional<WorldTile> tile = TileAt(position)) emit TilePicked(*tile);
}

void TFMap::GoToEntered() {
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
