#pragma once
// One "Save imagery…" under way: the images made on threads of the imagery
// service while a progress dialog counts the tiles and offers Cancel.
// Finished() comes once the work has ended, cancelled or not.

#include <QObject>
#include <atomic>
#include <memory>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "map/view/latest_job.h"
#include "services/imagery_service.h"

class QProgressDialog;
class QWidget;

namespace tilor::map {

class ImagerySaveRun : public QObject {
  Q_OBJECT

 public:
  // Starts at once; the progress dialog is a window-modal child of `window`.
  ImagerySaveRun(std::shared_ptr<const services::ImageryService> service,
                 std::vector<geodesy::TileNumbers> tiles, services::ImageryJob job,
                 QWidget* window);
  // Cancels and waits for the tiles being made.
  ~ImagerySaveRun() override;

  void Cancel() { cancel_.store(true); }
  // The progress dialog while the run lasts; null once it has ended.
  QProgressDialog* Progress() const { return progress_; }

 signals:
  // One outcome per tile, in the tiles' order.
  void Finished(const std::vector<tilor::services::TileImage>& images);

 private:
  void Done(const std::vector<services::TileImage>& images);

  std::atomic<bool> cancel_{false};
  QProgressDialog* progress_;
  // Last: it waits for the tiles being made before the rest goes.
  LatestJob<std::vector<services::TileImage>> maker_;
};

}  // namespace tilor::map
