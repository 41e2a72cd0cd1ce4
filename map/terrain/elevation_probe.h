#pragma once
// The ground height under the mouse, looked up on a thread of its own so that
// mouse moves never wait for an elevation file: each question overtakes the
// one before, so the last place asked is the one answered.

#include <QObject>
#include <memory>
#include <optional>

#include "map/view/latest_job.h"
#include "map/view/web_mercator.h"

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ElevationProbe : public QObject {
  Q_OBJECT

 public:
  explicit ElevationProbe(QObject* parent = nullptr);

  // Heights from now on come from `service` (null: none); a question not yet
  // answered is answered from it.
  void SetService(std::shared_ptr<const services::TerrainService> service);
  // Asks for the height at `position`; Answered() follows, unless a newer
  // question overtakes it first.
  void Ask(const geodesy::LatLon& position);

 signals:
  // The height at `position` in metres, or nothing where no file holds one.
  void Answered(tilor::geodesy::LatLon position, std::optional<double> height);

 private:
  std::shared_ptr<const services::TerrainService> service_;
  geodesy::LatLon asked_;  // the last question
  LatestJob<std::optional<double>> lookUp_;
};

}  // namespace tilor::map
