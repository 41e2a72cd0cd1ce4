/*
 * Spreads a batch's items over job threads: each thread claims the next index, runs its work, then
 * ends the item, runs its finishing step itself or passes that step to the writers through a
 * bounded queue. A begun item reaches End on either thread, where its outcome is stored and
 * progress reported. Shutdown depends on order: the jobs join, the queue closes, the writers drain
 * it and join, and only then are the outcomes moved out.
 */
#include "services/tile_batch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tilor::services {
namespace {

// Finishing steps on their way to the writers; Push waits while `capacity`
// steps wait already.
class FinishQueue {
 public:
  using Item = std::pair<size_t, TileFinish>;  // the item, its finishing step
  explicit FinishQueue(size_t capacity) : capacity_(capacity) {}

  void Push(Item item) {
    std::unique_lock lock(mutex_);
    // Pushers and poppers wait on the same condition variable, hence notify_all after each change:
    // a single wake-up could go to a thread whose own condition still does not hold.
    changed_.wait(lock, [&] { return items_.size() < capacity_; });
    items_.push_back(std::move(item));
    changed_.notify_all();
  }
  // The next step, or nothing once the queue is closed and empty.
  std::optional<Item> Pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !items_.empty() || closed_; });
    if (items_.empty()) return std::nullopt;
    Item item = std::move(items_.front());
    items_.pop_front();
    changed_.notify_all();
    return item;
  }
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  const size_t capacity_;
  std::deque<Item> items_;
  bool closed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

class Run {
 public:
  // A queue of capacity 0 would block the first Push forever, so there is room for at least one
  // step.
  Run(const TileBatch& batch, const TileWork& work)
      : batch_(batch),
        work_(work),
        outcomes_(batch.items),
        queue_(std::max<size_t>(1, batch.jobs)) {}

  std::vector<TileOutcome> Go() {
    // With 8 jobs and 3 items this is 3: two new threads plus the calling one. Zero jobs or zero
    // items still give 1.
    const size_t jobs = std::clamp<size_t>(batch_.jobs, 1, std::max<size_t>(1, batch_.items));
    const bool writers = batch_.writersPerJob > 0;
    {
      std::vector<std::jthread> writerThreads;
      if (writers) {
        for (size_t t = 0; t < jobs * batch_.writersPerJob; ++t) {
          writerThreads.emplace_back([this] { Write(); });
        }
      }
      {
        // Leaving this block joins the job threads, so no Push can follow Close.
        std::vector<std::jthread> jobThreads;
        for (size_t t = 1; t < jobs; ++t) jobThreads.emplace_back([this] { Compute(); });
        Compute();
      }
      // Every job has ended: the writers finish what waits and stop.
      queue_.Close();
    }
    return std::move(outcomes_);
  }

 private:
  bool Cancelled() const { return batch_.cancel != nullptr && batch_.cancel->load(); }

  void Compute() {
    // The atomic increment gives an index to one thread only. An index claimed once cancellation
    // is set keeps its initial kCancelled outcome.
    for (size_t k = next_++; k < batch_.items; k = next_++) {
      if (Cancelled()) return;
      TileFinish finish;
      try {
        finish = work_(k);
        if (finish && batch_.writersPerJob > 0) {
          queue_.Push({k, std::move(finish)});
          continue;
        }
      } catch (...) {
        End(k, std::current_exception());
        continue;
      }
      if (finish) {
        Finish(k, finish);
      } else {
        End(k, nullptr);
      }
    }
  }

  void Write() {
    while (std::optional<FinishQueue::Item> item = queue_.Pop()) {
      Finish(item->first, item->second);
      // The step's captures (a tile's heights) go before the next one comes.
      item.reset();
    }
  }

  void Finish(size_t k, const TileFinish& finish) {
    try {
      finish();
    } catch (...) {
      End(k, std::current_exception());
      return;
    }
    End(k, nullptr);
  }

  void End(size_t k, std::exception_ptr error) {
    // The outcome needs no lock: one thread ends item k, the vector is never resized, and Go moves
    // it out after the joins.
    outcomes_[k].state = error ? TileState::kFailed : TileState::kDone;
    outcomes_[k].error = std::move(error);
    const std::lock_guard lock(progressMutex_);
    ++ended_;
    if (batch_.progress) {
      // A failing progress callback must not end the run.
      try {
        batch_.progress(ended_);
      } catch (...) {
      }
    }
  }

  const TileBatch& batch_;
  const TileWork& work_;
  std::vector<TileOutcome> outcomes_;
  FinishQueue queue_;
  std::atomic<size_t> next_{0};
  std::mutex progressMutex_;
  size_t ended_ = 0;
};

}  // namespace

std::vector<TileOutcome> RunTileBatch(const TileBatch& batch, const TileWork& work) {
  return Run(batch, work).Go();
}

}  // namespace tilor::services
