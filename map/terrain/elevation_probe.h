#pragma once
// The ground height under the mouse, looked up on a thread of its own so that
// mouse moves never wait for an elevation file: each question replaces the
// one not yet taken up, so the last place asked is the one answered next.

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "map/view/web_mercator.h"

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ElevationProbe : public QObject {
  Q_OBJECT

 public:
  explicit ElevationProbe(QObject* parent = nullptr);
  ~ElevationProbe() override;

  // Heights from now on come from `service` (null: none).
  void SetService(std::shared_ptr<const services::TerrainService> service);
  // Asks for the height at `position`; Answered() follows, unless a newer
  // question overtakes it first.
  void Ask(const geodesy::LatLon& position);

 signals:
  // The height at `position` in metres, or nothing where no file holds one.
  void Answered(tilor::geodesy::LatLon position, std::optional<double> height);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<const services::TerrainService> service_;
  std::optional<geodesy::LatLon> question_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tilor::map
