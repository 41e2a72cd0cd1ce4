#include "map/imagery/imagery_save_run.h"

#include <QProgressDialog>
#include <QWidget>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"

namespace tilor::map {
namespace {

// How long the saving may take before its progress dialog shows (ms).
constexpr int kProgressDelay = 400;
// Tiles made at once: the service's threads, the connections its fetcher
// allows to a server.
constexpr size_t kJobs = 2;

}  // namespace

ImagerySaveRun::ImagerySaveRun(std::shared_ptr<const services::ImageryService> service,
                               std::vector<geodesy::TileNumbers> tiles, services::ImageryJob job,
                               QWidget* window)
    : QObject(window), progress_(new QProgressDialog(window)) {
  const int count = static_cast<int>(tiles.size());
  // Qt's own dialog: its Cancel button takes Qt's translation.
  progress_->setObjectName("ImageryProgress");
  progress_->setLabelText(i18n::Q(i18n::rsSavingImagery, count).arg(count));
  progress_->setRange(0, count);
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setMinimumDuration(kProgressDelay);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  progress_->setValue(0);
  connect(progress_, &QProgressDialog::canceled, this, &ImagerySaveRun::Cancel);
  // The making never touches the object but through queued calls and the
  // flag, and the object waits for it as it goes.
  maker_.Run(
      [this, service = std::move(service), tiles = std::move(tiles),
       job = std::move(job)](const std::atomic<bool>&) {
        return services::MakeTiles(
            *service, tiles, job, kJobs,
            [this](size_t ended) {
              QMetaObject::invokeMethod(
                  this,
                  [this, ended] {
                    if (progress_ != nullptr) progress_->setValue(static_cast<int>(ended));
                  },
                  Qt::QueuedConnection);
            },
            &cancel_);
      },
      [this](const std::vector<services::TileImage>& images) { Done(images); });
}

ImagerySaveRun::~ImagerySaveRun() {
  Cancel();
  delete progress_;  // null once the run has ended
}

void ImagerySaveRun::Done(const std::vector<services::TileImage>& images) {
  // Gone before anything else shows, as the terrain's progress is.
  delete progress_;
  progress_ = nullptr;
  emit Finished(images);
}

}  // namespace tilor::map
