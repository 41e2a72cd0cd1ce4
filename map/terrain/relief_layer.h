#pragma once
// The relief over the map: the hill shading of each map tile shown, made on
// a thread of its own from the elevation files and kept for the next paint.
// A paint draws the shading it has and asks for the rest, nearest to the
// view's centre first; a newer paint replaces the tiles not yet begun, so
// the work follows the view.

#include <QCache>
#include <QImage>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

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
  ~ReliefLayer() override;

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
  void Work();
  void Made(const MapTile& tile, const QImage& shading, int generation);

  bool enabled_ = false;
  QCache<quint64, QImage> made_;
  // Shared with the thread.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<const services::TerrainService> service_;
  int generation_ = 0;
  std::deque<MapTile> wanted_;
  // Being made, or made and on their way to made_: not asked for again.
  std::set<quint64> underway_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tilor::map
