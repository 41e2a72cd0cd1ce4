/*
 * Builds the terrain service on a background thread and announces it with Loaded(); the previous
 * service stays in place until the new one arrives.
 */
#include "map/terrain/elevation_source.h"

#include <QFile>
#include <string>
#include <vector>

#include "services/terrain_service.h"

namespace tilor::map {

ElevationSource::ElevationSource(QObject* parent) : QObject(parent) {}

ElevationSource::~ElevationSource() {
  if (indexer_.joinable()) indexer_.join();
}

void ElevationSource::Load(const QStringList& paths) {
  // Raised before the join, so a result already queued by an earlier Load() carries an old number
  // and is ignored.
  const int generation = ++generation_;
  // A std::thread must be joined before another is assigned to it, or the program terminates.
  if (indexer_.joinable()) indexer_.join();
  if (paths.isEmpty()) {
    service_.reset();
    emit Loaded();
    return;
  }
  std::vector<std::string> files;
  for (const QString& path : paths) files.push_back(QFile::encodeName(path).toStdString());
  // The thread never touches the object: its result comes back as a queued
  // call, and the destructor waits for it.
  indexer_ = std::thread([this, files = std::move(files), generation] {
    std::shared_ptr<const services::TerrainService> service =
        std::make_shared<services::TerrainService>(files);
    QMetaObject::invokeMethod(
        this, [this, service, generation] { Indexed(service, generation); }, Qt::QueuedConnection);
  });
}

void ElevationSource::Indexed(std::shared_ptr<const services::TerrainService> service,
                              int generation) {
  // This comes before the join because indexer_ may by now be a newer thread, still at work.
  if (generation != generation_) return;
  if (indexer_.joinable()) indexer_.join();
  service_ = std::move(service);
  emit Loaded();
}

}  // namespace tilor::map
