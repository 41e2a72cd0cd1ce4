#pragma once
// The map window's elevation files: the terrain service built from them, its
// index made on a thread of its own so that the window never waits for the
// files' headers. Every part of the window that shows heights takes the
// service from here.

#include <QObject>
#include <QStringList>
#include <memory>

#include "map/view/latest_job.h"

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ElevationSource : public QObject {
  Q_OBJECT

 public:
  // Going, it waits for an index being made: it reads only the files' headers.
  explicit ElevationSource(QObject* parent = nullptr);

  // Indexes `paths` (files, or folders searched recursively); Loaded() tells
  // when the new service is in place. No paths: no service at once. The index
  // of a load overtaken by a newer one is dropped.
  void Load(const QStringList& paths);
  // Whether an index is being made.
  bool Loading() const { return indexer_.Busy(); }

  // The service of the files loaded last, or null without any.
  std::shared_ptr<const services::TerrainService> Service() const { return service_; }

 signals:
  // The service changed (it may be null).
  void Loaded();

 private:
  std::shared_ptr<const services::TerrainService> service_;
  LatestJob<std::shared_ptr<const services::TerrainService>> indexer_;
};

}  // namespace tilor::map
