#include "map/view/latest_job.h"

namespace tilor::map {

LatestJobRunner::LatestJobRunner() : receiver_(std::make_unique<QObject>()) {}

LatestJobRunner::~LatestJobRunner() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    StopAll();
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void LatestJobRunner::Run(Task task) {
  busy_ = true;
  const uint64_t ticket = ++latest_;
  {
    const std::lock_guard lock(mutex_);
    StopAll();
    waiting_.emplace(ticket, std::move(task));
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

void LatestJobRunner::Cancel() {
  busy_ = false;
  ++latest_;
  const std::lock_guard lock(mutex_);
  StopAll();
}

void LatestJobRunner::StopAll() {
  waiting_.reset();
  if (underway_) underway_->store(true);
}

void LatestJobRunner::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || waiting_.has_value(); });
    if (ending_) return;
    const uint64_t ticket = waiting_->first;
    Task task = std::move(waiting_->second);
    waiting_.reset();
    underway_ = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> stop = underway_;
    lock.unlock();
    Finish finish = task(*stop);
    // Queued to the window's thread. The receiver outlives this thread (the
    // destructor waits for it), and Qt drops what is queued to it as it goes.
    QMetaObject::invokeMethod(
        receiver_.get(), [this, ticket, finish = std::move(finish)] { Deliver(ticket, finish); },
        Qt::QueuedConnection);
    task = nullptr;  // what it holds goes here, not under the lock
    lock.lock();
    underway_.reset();
  }
}

void LatestJobRunner::Deliver(uint64_t ticket, const Finish& finish) {
  if (ticket != latest_) return;  // overtaken or cancelled
  busy_ = false;
  finish();
}

}  // namespace tilor::map
