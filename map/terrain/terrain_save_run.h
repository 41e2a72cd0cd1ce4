#pragma once
// One "Save terrain…" under way: the files written on a thread of their own
// while a progress dialog counts the tiles and offers Cancel. Finished()
// comes once the thread has ended, cancelled or not.

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "map/terrain/terrain_saving.h"

class QProgressDialog;
class QWidget;

namespace tilor::map {

class TerrainSaveRun : public QObject {
  Q_OBJECT

 public:
  // Starts at once; the progress dialog is a window-modal child of `window`.
  TerrainSaveRun(std::shared_ptr<const services::TerrainService> service,
                 TerrainSaveRequest request, QWidget* window);
  // Cancels and waits for the tile being written.
  ~TerrainSaveRun() override;

  // Stops after the tile being written; Finished() follows.
  void Cancel() { cancel_.store(true); }
  // The progress dialog while the run lasts; null once it has ended.
  QProgressDialog* Progress() const { return progress_; }

 signals:
  void Finished(const tilor::map::TerrainSaveOutcome& outcome);

 private:
  void Done(const TerrainSaveOutcome& outcome);

  std::atomic<bool> cancel_{false};
  QProgressDialog* progress_;
  std::thread writer_;
};

}  // namespace tilor::map
