#pragma once
// The relief over the map: the hill shading of each map tile shown, made on
// a thread of its own from the elevation files, one tile at a time, and kept
// for the next paint. A paint draws the shading it has and asks for the rest,
// nearest to the view's centre first; a newer paint replaces the tiles not
// yet begun, so the work follows the view.

#include <QCache>
#include <QImage>
#include <QObject>
#include <deque>
#include <memory>
#include <optional>

#include "map/view/latest_job.h"
#include "map/view/web_mercator.h"

class QPainter;

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ReliefLayer : public QObject {
  Q_OBJECT

 public:
  explicit ReliefLayer(QObject* parent = nullptr);

  // The shading from now on comes from `service` (null: none); what was made
  // from the previous one is dropped.
  void SetService(std::shared_ptr<const services::TerrainService> service);
  // Off, nothing is drawn nor made.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Draws the shading of the view's map tiles that is made, and asks for the
  // rest; Changed() follows as it comes.
  void Paint(QPainter& painter, const MapView& view);
  // The shading of `tile` if it is made (kReliefCells square), else null.
  const QImage* Shading(const MapTile& tile) const;

 signals:
  void Changed();

 private:
  // Starts on the next tile wanted, unless one is being made.
  void MakeNext();

  bool enabled_ = false;
  QCache<quint64, QImage> made_;
  std::shared_ptr<const services::TerrainService> service_;
  std::deque<MapTile> wanted_;
  // The tile being made, or made and on its way to made_: not asked for again.
  std::optional<quint64> underway_;
  LatestJob<QImage> shading_;
};

}  // namespace tilor::map
