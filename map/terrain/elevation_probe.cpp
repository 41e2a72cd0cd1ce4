/*
 * Answers height questions on one worker thread through a single slot, guarded by a mutex together
 * with the service and the stop flag.
 */
#include "map/terrain/elevation_probe.h"

#include "services/terrain_service.h"

namespace tilor::map {

// The thread starts here and uses the other members at once, so worker_ must stay declared last.
ElevationProbe::ElevationProbe(QObject* parent) : QObject(parent), worker_([this] { Work(); }) {}

ElevationProbe::~ElevationProbe() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot miss it between testing the condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void ElevationProbe::SetService(std::shared_ptr<const services::TerrainService> service) {
  const std::lock_guard lock(mutex_);
  service_ = std::move(service);
}

void ElevationProbe::Ask(const geodesy::LatLon& position) {
  {
    const std::lock_guard lock(mutex_);
    question_ = position;
  }
  wake_.notify_one();
}

void ElevationProbe::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || question_.has_value(); });
    if (stopping_) return;
    const geodesy::LatLon position = *question_;
    question_.reset();
    // The worker's own pointer keeps the service alive if SetService() replaces it during the
    // lookup, which runs unlocked so that Ask() need not wait.
    const std::shared_ptr<const services::TerrainService> service = service_;
    lock.unlock();
    std::optional<double> height;
    if (service) height = service->HeightAt({position.lat, position.lon});
    // Queued to the window's thread; the destructor waits for this thread,
    // so the object is alive while it posts.
    QMetaObject::invokeMethod(
        this, [this, position, height] { emit Answered(position, height); }, Qt::QueuedConnection);
    lock.lock();
  }
}

}  // namespace tilor::map
