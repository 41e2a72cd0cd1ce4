#include "map/lines/profile_strip.h"

#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "i18n/qt_text.h"
#include "services/terrain_heights.h"
#include "services/terrain_service.h"
#include "tracks/cancellable_sink.h"

namespace tilor::map {

namespace {

// Between the length and the rest of the legend.
constexpr char kLegendSeparator[] = " · ";

// Gradient bases the strip offers, in metres: from one rail length to a
// kilometre.
constexpr int kMinGradeBase = 10;
constexpr int kMaxGradeBase = 1000;
constexpr int kGradeBaseStep = 10;

using i18n::Q;

constexpr int kStripHeight = 110;  // px
constexpr int kMargin = 6;         // px around the plot
constexpr int kLegendHeight = 16;  // px above the plot for the legend
constexpr int kAxisWidth = 44;     // px left of the plot for the heights
constexpr int kTickRow = 14;       // px under the plot for the kilometres
constexpr int kTickLength = 4;     // px
constexpr int kStructureBar = 4;   // px at the plot's foot marking bridges and tunnels
// Kilometre ticks this far apart at least, so that their labels never touch.
constexpr double kTickSpacing = 60;                                                   // px
constexpr double kTickSteps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500};  // km
constexpr double kMetresPerKm = 1000;
const QColor kHeightColor(120, 70, 20);
const QColor kRiseColor(200, 40, 0, 150);
const QColor kFallColor(0, 110, 200, 150);
const QColor kAxisColor(150, 150, 150);
const QColor kStripBackground(250, 250, 246);
const QColor kStationColor(60, 60, 60);
const QColor kBridgeColor(40, 90, 200);
const QColor kTunnelColor(70, 70, 70);
const QColor kCursorColor(200, 0, 0);

// The ground from the elevation files, given up when the window no longer
// wants the result: the next height asked for stops the computing.
class CancellableHeights : public osm::HeightSource {
 public:
  CancellableHeights(const services::TerrainService& service, const std::atomic<bool>& cancel)
      : heights_(service), cancel_(cancel) {}
  std::optional<double> HeightAt(geodesy::LatLon point) const override {
    if (cancel_.load(std::memory_order_relaxed)) throw tracks::ReadCancelled();
    return heights_.HeightAt(point);
  }

 private:
  services::TerrainHeights heights_;
  const std::atomic<bool>& cancel_;
};

bool HoldsHeights(const osm::RailProfile& profile) {
  return std::any_of(profile.points.begin(), profile.points.end(),
                     [](const osm::ProfilePoint& point) { return point.height.has_value(); });
}

}  // namespace

ProfileStrip::ProfileStrip(QWidget* parent)
    : QWidget(parent),
      choice_(new QComboBox(this)),
      saveProfile_(new QToolButton(this)),
      saveRailway_(new QToolButton(this)),
      gradeBase_(new QSpinBox(this)) {
  setObjectName("ProfileStrip");
  choice_->setObjectName("ProfileLineChoice");
  choice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  choice_->hide();
  saveProfile_->setObjectName("SaveProfile");
  saveRailway_->setObjectName("SaveRailway");
  gradeBase_->setObjectName("GradeBase");
  gradeBase_->setRange(kMinGradeBase, kMaxGradeBase);
  gradeBase_->setSingleStep(kGradeBaseStep);
  gradeBase_->setValue(static_cast<int>(osm::kDefaultGradeBase));
  connect(gradeBase_, &QSpinBox::editingFinished, this, [this] {
    if (gradeBase_->value() == computedBase_) return;
    Compute();
    emit GradeBaseChosen(gradeBase_->value());
  });
  RetranslateControls();
  connect(saveProfile_, &QToolButton::clicked, this, &ProfileStrip::SaveProfileClicked);
  connect(saveRailway_, &QToolButton::clicked, this, &ProfileStrip::SaveRailwayClicked);
  setMouseTracking(true);
  connect(choice_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    SetShown(static_cast<size_t>(index));
    emit LineChosen(shown_);
  });
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  hide();
}

ProfileStrip::~ProfileStrip() {
  StopWorker();
}

QSize ProfileStrip::sizeHint() const {
  return {QWidget::sizeHint().width(), kStripHeight};
}

void ProfileStrip::SetTerrain(std::shared_ptr<const services::TerrainService> terrain) {
  terrain_ = std::move(terrain);
  Compute();
}

void ProfileStrip::SetRailways(std::vector<Line> railways) {
  railways_ = std::move(railways);
  shown_ = 0;
  FillLineChoice();
  Compute();
}

void ProfileStrip::SetShown(size_t index) {
  if (index >= railways_.size() || index == shown_) return;
  shown_ = index;
  cursor_.reset();
  choice_->setCurrentIndex(static_cast<int>(index));
  update();
}

void ProfileStrip::FillLineChoice() {
  choice_->clear();
  // Each line by its ref and name and its length, which tell apart the
  // lines of one railway.
  for (const Line& railway : railways_) {
    const QString name =
        QString::fromStdString(railway.line->ref + ' ' + railway.line->name).trimmed();
    const QString length =
        Q(i18n::rsScaleKm).arg(QString::number(railway.line->length / kMetresPerKm, 'f', 1));
    choice_->addItem(name.isEmpty() ? length : name + ", " + length);
  }
  choice_->setVisible(railways_.size() > 1);
  choice_->adjustSize();
  PlaceControls();
}

void ProfileStrip::RetranslateControls() {
  saveProfile_->setText(Q(i18n::rsSaveProfile));
  saveRailway_->setText(Q(i18n::rsSaveRailway));
  // "Gradient over %1 m": the words around the number.
  const QStringList around = Q(i18n::rsGradeBase).split("%1");
  gradeBase_->setPrefix(around.value(0));
  gradeBase_->setSuffix(around.value(1));
  PlaceControls();
}

void ProfileStrip::PlaceControls() {
  int right = width() - kMargin;
  for (QWidget* control :
       std::initializer_list<QWidget*>{choice_, gradeBase_, saveRailway_, saveProfile_}) {
    if (control->isHidden()) continue;
    control->adjustSize();
    right -= control->width();
    control->move(right, 0);
    right -= kMargin;
  }
}

void ProfileStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

std::shared_ptr<const osm::RailProfile> ProfileStrip::Profile() const {
  return shown_ < profiles_.size() ? profiles_[shown_] : nullptr;
}

const osm::RailLine* ProfileStrip::Railway() const {
  return shown_ < railways_.size() ? railways_[shown_].line.get() : nullptr;
}

void ProfileStrip::SetGradeBase(int metres) {
  gradeBase_->setValue(metres);
  if (gradeBase_->value() != computedBase_) Compute();
}

int ProfileStrip::GradeBase() const {
  return gradeBase_->value();
}

void ProfileStrip::StopWorker() {
  if (cancel_) cancel_->store(true);
  if (worker_.joinable()) worker_.join();
  cancel_.reset();
}

void ProfileStrip::Compute() {
  StopWorker();
  Show({});
  computedBase_ = gradeBase_->value();
  if (!terrain_ || railways_.empty()) return;
  const osm::ProfileOptions options{osm::kDefaultStep, double(computedBase_)};
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  // The thread shares what it reads and the flag, never the strip: its
  // result comes back as a queued call, which Qt drops if the strip is gone.
  worker_ =
      std::thread([this, terrain = terrain_, railways = railways_, cancel = cancel_, options] {
        std::vector<std::shared_ptr<const osm::RailProfile>> profiles;
        try {
          const CancellableHeights heights(*terrain, *cancel);
          for (const Line& railway : railways) {
            // A line longer than any railway is a file's error: no profile for it.
            if (railway.line->length > osm::kLongestRailway) {
              profiles.push_back(std::make_shared<const osm::RailProfile>());
              continue;
            }
            profiles.push_back(std::make_shared<const osm::RailProfile>(osm::ComputeProfile(
                *railway.line, railway.stations ? *railway.stations : std::vector<osm::Station>{},
                &heights, options)));
          }
        } catch (const tracks::ReadCancelled&) {
          return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, profiles = std::move(profiles), cancel] {
              if (cancel != cancel_ || cancel->load()) return;  // overtaken
              if (worker_.joinable()) worker_.join();
              Show(profiles);
            },
            Qt::QueuedConnection);
      });
}

void ProfileStrip::Show(std::vector<std::shared_ptr<const osm::RailProfile>> profiles) {
  const bool any = std::any_of(profiles.begin(), profiles.end(),
                               [](const auto& profile) { return HoldsHeights(*profile); });
  profiles_ = any ? std::move(profiles) : std::vector<std::shared_ptr<const osm::RailProfile>>{};
  setVisible(any);
  update();
  if (any) emit ProfilesComputed(profiles_);
}

void ProfileStrip::SetCursor(std::optional<double> chainage) {
  if (chainage == cursor_) return;
  cursor_ = chainage;
  update();
}

QRectF ProfileStrip::Plot() const {
  return {double(kMargin + kAxisWidth), double(kMargin + kLegendHeight),
          double(width() - 2 * kMargin - kAxisWidth),
          double(height() - 2 * kMargin - kLegendHeight - kTickRow)};
}

void ProfileStrip::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  const std::shared_ptr<const osm::RailProfile> profile = Profile();
  const QRectF plot = Plot();
  if (!profile || profile->points.empty() || plot.width() <= 0) return;
  const double share = std::clamp((event->position().x() - plot.left()) / plot.width(), 0.0, 1.0);
  const double chainage = share * std::max(profile->points.back().chainage, 1.0);
  SetCursor(chainage);
  emit Pointed(chainage);
}

void ProfileStrip::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SetCursor(std::nullopt);
  emit Pointed(std::nullopt);
}

void ProfileStrip::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    const size_t shown = shown_;
    FillLineChoice();
    choice_->setCurrentIndex(static_cast<int>(shown));
    RetranslateControls();
    update();
  }
}

void ProfileStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kStripBackground);
  const std::shared_ptr<const osm::RailProfile> profile = Profile();
  if (!profile || profile->points.empty()) return;
  const std::vector<osm::ProfilePoint>& points = profile->points;
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  double steepest = 0;
  for (const osm::ProfilePoint& point : points) {
    if (point.height) {
      low = std::min(low, *point.height);
      high = std::max(high, *point.height);
    }
    if (point.gradient) steepest = std::max(steepest, std::abs(*point.gradient));
  }
  const double length = std::max(points.back().chainage, 1.0);
  const QRectF plot = Plot();
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const auto xOf = [&](double chainage) { return plot.left() + plot.width() * chainage / length; };
  const double span = std::max(high - low, 1.0);
  const auto yOfHeight = [&](double h) { return plot.bottom() - plot.height() * (h - low) / span; };

  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(kAxisColor);
  painter.drawRect(plot);
  const double middle = plot.center().y();
  painter.drawLine(QPointF(plot.left(), middle), QPointF(plot.right(), middle));
  // Gradients: bars up for a rise, down for a fall, scaled to the steepest.
  if (steepest > 0) {
    for (const osm::ProfilePoint& point : points) {
      if (!point.gradient) continue;
      const double bar = *point.gradient / steepest * plot.height() / 2;
      painter.setPen(*point.gradient >= 0 ? kRiseColor : kFallColor);
      painter.drawLine(QPointF(xOf(point.chainage), middle),
                       QPointF(xOf(point.chainage), middle - bar));
    }
  }
  // Where the files hold no height: hatched and said, not left blank.
  painter.setFont(font());
  for (size_t i = 0; i < points.size();) {
    if (points[i].height) {
      ++i;
      continue;
    }
    const size_t first = i;
    while (i < points.size() && !points[i].height) ++i;
    // From the last point with a height to the next one.
    const double from = xOf(points[first > 0 ? first - 1 : first].chainage);
    const double to = xOf(points[i < points.size() ? i : i - 1].chainage);
    const QRectF stretch(from, plot.top(), std::max(to - from, 2.0), plot.height());
    painter.fillRect(stretch, QBrush(kNoHeightColor, Qt::BDiagPattern));
    painter.setPen(kNoHeightColor);
    const QString said = Q(i18n::rsNoHeightData);
    if (painter.fontMetrics().horizontalAdvance(said) < stretch.width()) {
      painter.drawText(stretch, Qt::AlignCenter, said);
    }
  }
  // Bridges and tunnels: a bar at the plot's foot under each.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if (points[i].structure == osm::Structure::kGround) continue;
    const QColor color =
        points[i].structure == osm::Structure::kBridge ? kBridgeColor : kTunnelColor;
    const double from = xOf(points[i].chainage);
    painter.fillRect(QRectF(from, plot.bottom() - kStructureBar,
                            std::max(xOf(points[i + 1].chainage) - from, 1.0), kStructureBar),
                     color);
  }
  // Kilometre ticks, as many as have room for their labels.
  const double kmPerPixel = length / kMetresPerKm / plot.width();
  double tickKm = kTickSteps[std::size(kTickSteps) - 1];
  for (const double step : kTickSteps) {
    if (step / kmPerPixel >= kTickSpacing) {
      tickKm = step;
      break;
    }
  }
  const int tickDecimals = tickKm < 1 ? 1 : 0;
  painter.setPen(kAxisColor);
  for (double km = 0; km * kMetresPerKm <= length; km += tickKm) {
    const double x = xOf(km * kMetresPerKm);
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(x - kTickSpacing / 2, plot.bottom() + kTickLength, kTickSpacing,
                            kTickRow - kTickLength + kMargin),
                     Qt::AlignHCenter | Qt::AlignTop, QString::number(km, 'f', tickDecimals));
    painter.setPen(kAxisColor);
  }
  // Stations: a dotted line at each, named at the top where the name has room.
  double namesEnd = plot.left();
  for (const osm::ProfileStation& station : profile->stations) {
    const double x = xOf(station.chainage);
    painter.setPen(QPen(kStationColor, 1, Qt::DotLine));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    const QString name = QString::fromStdString(station.station.name);
    const double nameWidth = painter.fontMetrics().horizontalAdvance(name);
    if (x + 2 < namesEnd || x + 2 + nameWidth > plot.right()) continue;
    painter.setPen(kStationColor);
    painter.drawText(QPointF(x + 2, plot.top() + painter.fontMetrics().ascent()), name);
    namesEnd = x + 2 + nameWidth + painter.fontMetrics().averageCharWidth();
  }
  // Heights: one line, broken where the files hold none.
  QPainterPath path;
  bool drawing = false;
  for (const osm::ProfilePoint& point : points) {
    if (!point.height) {
      drawing = false;
      continue;
    }
    const QPointF at(xOf(point.chainage), yOfHeight(*point.height));
    if (drawing) {
      path.lineTo(at);
    } else {
      path.moveTo(at);
    }
    drawing = true;
  }
  painter.setPen(QPen(kHeightColor, 2));
  painter.drawPath(path);

  // The place the mouse points at on the map, or on the strip.
  if (cursor_) {
    painter.setPen(QPen(kCursorColor, 1));
    const double x = xOf(std::clamp(*cursor_, 0.0, length));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }

  painter.setPen(palette().color(QPalette::WindowText));
  const QString lowText = QString::number(low, 'f', 0);
  const QString highText = QString::number(high, 'f', 0);
  painter.drawText(QRectF(kMargin, plot.top(), kAxisWidth - 4, kLegendHeight),
                   Qt::AlignRight | Qt::AlignTop, highText);
  painter.drawText(QRectF(kMargin, plot.bottom() - kLegendHeight, kAxisWidth - 4, kLegendHeight),
                   Qt::AlignRight | Qt::AlignBottom, lowText);
  // The length, then the heights and the steepest gradient, in the room left
  // of the buttons and the choice of line; cut short with an ellipsis where a
  // long language needs more.
  const QString legend =
      Q(i18n::rsScaleKm).arg(i18n::DecimalText(length / kMetresPerKm, 1)) + kLegendSeparator +
      Q(i18n::rsProfileLegend).arg(lowText, highText, i18n::DecimalText(steepest, 1));
  const QRectF room(plot.left(), kMargin, saveProfile_->x() - kMargin - plot.left(), kLegendHeight);
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(legend, Qt::ElideRight, int(room.width())));
}

}  // namespace tilor::map
