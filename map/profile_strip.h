#pragma once
// The strip under the map that shows a railway's height and gradient against
// its chainage, once heights are known: the figures along the line are
// computed again with the ground from the elevation files, off the window's
// thread, and the strip shows them when they are ready. Hidden without a
// railway, without elevation files, or where they hold no height of it.

#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "osm/rail_line.h"
#include "osm/rail_profile.h"
#include "osm/railway_data.h"

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

class ProfileStrip : public QWidget {
  Q_OBJECT

 public:
  explicit ProfileStrip(QWidget* parent = nullptr);
  ~ProfileStrip() override;

  // The elevation files to take heights from; null: none, the strip hides.
  void SetTerrain(std::shared_ptr<const services::TerrainService> terrain);
  // The railway to show, with the stations the file holds; null: none.
  void SetRailway(std::shared_ptr<const osm::RailLine> line,
                  std::shared_ptr<const std::vector<osm::Station>> stations);

  // Whether the figures with heights are being computed.
  bool Computing() const { return worker_.joinable(); }
  // The figures with heights shown, or null.
  const std::shared_ptr<const osm::RailProfile>& Profile() const { return profile_; }
  // The railway shown, or null.
  const osm::RailLine* Railway() const { return line_.get(); }

  QSize sizeHint() const override;

 signals:
  // The figures of the railway with heights are ready (and shown).
  void ProfileComputed(std::shared_ptr<const osm::RailProfile> profile);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Compute();
  void StopWorker();
  void Show(std::shared_ptr<const osm::RailProfile> profile);

  std::shared_ptr<const services::TerrainService> terrain_;
  std::shared_ptr<const osm::RailLine> line_;
  std::shared_ptr<const std::vector<osm::Station>> stations_;
  std::shared_ptr<const osm::RailProfile> profile_;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace tilor::map
