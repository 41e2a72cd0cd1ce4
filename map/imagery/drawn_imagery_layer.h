#pragma once
// A base layer the imagery service draws (a WMS layer, a local image file):
// each map tile shown is drawn on a thread of its own and kept in memory for
// the next paint, as the relief is. A paint draws what is made (a coarser
// tile scaled up where the tile is not made yet) and asks for the rest,
// nearest to the view's centre first; a newer paint replaces the tiles not
// yet begun, so the work follows the view. The window never waits for it.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <set>

#include "map/view/latest_job.h"
#include "map/view/web_mercator.h"

class QPainter;

namespace tilor::services {
class ImageryService;
}

namespace tilor::map {

class DrawnImageryLayer : public QObject {
  Q_OBJECT

 public:
  explicit DrawnImageryLayer(QObject* parent = nullptr);

  // The tiles from now on come from `service` (null: none); what was made
  // from the previous one is dropped and its tile under way given up.
  void SetService(std::shared_ptr<const services::ImageryService> service);
  bool HasService() const;

  // Draws the view's tiles that are made and asks for the rest; Changed()
  // follows as they come.
  void Paint(QPainter& painter, const MapView& view);
  // The tile if it is made (kTilePixels square, transparent where the
  // source has nothing), else null.
  const QImage* Tile(const MapTile& tile) const;

 signals:
  void Changed();
  // A tile could not be drawn: the source's reason, in English; once per
  // service.
  void Failed(const QString& reason);

 private:
  // A tile drawn: its image, or why there is none (empty when cancelled).
  struct Drawn {
    QImage image;
    QString failure;
  };

  // Starts on the next tile wanted, unless one is being drawn.
  void DrawNext();
  // A tile drawn (or failed, `drawn.image` null).
  void Done(const MapTile& tile, const Drawn& drawn);

  QCache<quint64, QImage> made_;
  bool failureTold_ = false;
  std::shared_ptr<const services::ImageryService> service_;
  std::deque<MapTile> wanted_;
  // Being drawn or failed: not asked for again while the service lasts.
  std::set<quint64> underway_;
  // Last: going, it stops the tile being drawn and waits for it.
  LatestJob<Drawn> drawing_;
};

}  // namespace tilor::map
