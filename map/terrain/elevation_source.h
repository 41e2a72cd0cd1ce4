#pragma once
// The map window's elevation files: the terrain service built from them, its
// index made on a thread of its own so that the window never waits for the
// files' headers. Every part of the window that shows heights takes the
// service from here.

#include <QObject>
#include <QStringList>
#include <memory>
#include <thread>

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ElevationSource : public QObject {
  Q_OBJECT

 public:
  explicit ElevationSource(QObject* parent = nullptr);
  // Waits for an index being made: it reads only the files' headers.
  ~ElevationSource() override;

  // Indexes `paths` (files, or folders searched recursively); Loaded() tells
  // when the new service is in place. No paths: no service at once.
  void Load(const QStringList& paths);
  // Whether an index is being made.
  bool Loading() const { return indexer_.joinable(); }

  // The service of the files loaded last, or null without any.
  std::shared_ptr<const services::TerrainService> Service() const { return service_; }

 signals:
  // The service changed (it may be null).
  void Loaded();

 private:
  void Indexed(std::shared_ptr<const services::TerrainService> service, int generation);

  std::shared_ptr<const services::TerrainService> service_;
  std::thread indexer_;
  // Counts the loads: the index of a load overtaken by a newer one is dropped.
  int generation_ = 0;
};

}  // namespace tilor::map
