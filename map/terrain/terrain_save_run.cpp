#include "map/terrain/terrain_save_run.h"

#include <QProgressDialog>
#include <QWidget>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"

namespace tilor::map {
namespace {

// How long the writing may take before its progress dialog shows (ms).
constexpr int kProgressDelay = 400;

}  // namespace

TerrainSaveRun::TerrainSaveRun(std::shared_ptr<const services::TerrainService> service,
                               TerrainSaveRequest request, QWidget* window)
    : QObject(window), progress_(new QProgressDialog(window)) {
  const int tiles = static_cast<int>(request.tiles.size());
  // Qt's own dialog: its Cancel button takes Qt's translation.
  progress_->setObjectName("TerrainProgress");
  progress_->setLabelText(i18n::Q(i18n::rsSavingTerrain, tiles).arg(tiles));
  progress_->setRange(0, tiles);
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setMinimumDuration(kProgressDelay);
  // Kept up until the thread ends: a cancel takes effect after the tile
  // being written.
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setValue(0);
  connect(progress_, &QProgressDialog::canceled, this, &TerrainSaveRun::Cancel);
  // The thread never touches the object but through queued calls, and the
  // destructor waits for it.
  writer_ = std::thread([this, service = std::move(service), request = std::move(request)] {
    const TerrainSaveOutcome outcome = SaveTerrain(*service, request, cancel_, [this](size_t done) {
      QMetaObject::invokeMethod(
          this,
          [this, done] {
            if (progress_ != nullptr) progress_->setValue(static_cast<int>(done));
          },
          Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this, [this, outcome] { Done(outcome); }, Qt::QueuedConnection);
  });
}

TerrainSaveRun::~TerrainSaveRun() {
  Cancel();
  if (writer_.joinable()) writer_.join();
  delete progress_;  // null once the run has ended
}

void TerrainSaveRun::Done(const TerrainSaveOutcome& outcome) {
  if (writer_.joinable()) writer_.join();
  // Gone before anything else shows: kept, even hidden, its timer would show
  // it over the message that follows, where a message box's own event loop
  // runs. No signal of the dialog's is being delivered here.
  delete progress_;
  progress_ = nullptr;
  emit Finished(outcome);
}

}  // namespace tilor::map
