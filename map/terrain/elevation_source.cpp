#include "map/terrain/elevation_source.h"

#include <QFile>
#include <string>
#include <vector>

#include "services/terrain_service.h"

namespace tilor::map {

ElevationSource::ElevationSource(QObject* parent) : QObject(parent) {}

void ElevationSource::Load(const QStringList& paths) {
  if (paths.isEmpty()) {
    indexer_.Cancel();
    service_.reset();
    emit Loaded();
    return;
  }
  std::vector<std::string> files;
  for (const QString& path : paths) files.push_back(QFile::encodeName(path).toStdString());
  indexer_.Run(
      [files = std::move(files)](
          const std::atomic<bool>&) -> std::shared_ptr<const services::TerrainService> {
        return std::make_shared<services::TerrainService>(files);
      },
      [this](std::shared_ptr<const services::TerrainService> service) {
        service_ = std::move(service);
        emit Loaded();
      });
}

}  // namespace tilor::map
