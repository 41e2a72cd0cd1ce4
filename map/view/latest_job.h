#pragma once
// Work for the window done on a thread of its own, where only the latest
// request counts: a new request takes the place of one not yet begun and
// tells the one under way to stop, and only the latest request's result is
// delivered, on the thread that made the object (the window's). Destroying it
// tells the job under way to stop and waits for it; a result still on its way
// is dropped, so a window can go while its work runs.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tilor::map {

// The thread and the bookkeeping, whatever the result; LatestJob below gives
// it a type.
class LatestJobRunner {
 public:
  // Runs on the window's thread once the task is done.
  using Finish = std::function<void()>;
  // Runs on the worker; `stop` turns true when the task is overtaken or
  // cancelled. It must not throw.
  using Task = std::function<Finish(const std::atomic<bool>& stop)>;

  LatestJobRunner();
  ~LatestJobRunner();
  LatestJobRunner(const LatestJobRunner&) = delete;
  LatestJobRunner& operator=(const LatestJobRunner&) = delete;

  // Runs `task` once the task under way (told to stop) has ended; its Finish
  // runs unless a newer Run or a Cancel comes first.
  void Run(Task task);
  // Nothing more is delivered: the task not begun is dropped and the one under
  // way told to stop.
  void Cancel();
  // Whether a result is still to come.
  bool Busy() const { return busy_; }

 private:
  void Work();
  void Deliver(uint64_t ticket, const Finish& finish);
  // Under mutex_: the task under way stops, the one waiting goes.
  void StopAll();

  // The window's thread only.
  uint64_t latest_ = 0;
  bool busy_ = false;
  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::pair<uint64_t, Task>> waiting_;
  std::shared_ptr<std::atomic<bool>> underway_;  // the stop flag of the task under way
  bool ending_ = false;
  std::thread worker_;  // started by the first Run
  // Receives the results on the window's thread; results still queued to it
  // go with it, after the worker has ended.
  std::unique_ptr<QObject> receiver_;
};

template <typename Result>
class LatestJob {
 public:
  using Job = std::function<Result(const std::atomic<bool>& stop)>;
  using Delivery = std::function<void(Result)>;

  // Runs `job` on the worker and hands its result to `deliver` on the
  // window's thread, unless a newer Run or a Cancel comes first.
  void Run(Job job, Delivery deliver) {
    runner_.Run([job = std::move(job), deliver = std::move(deliver)](
                    const std::atomic<bool>& stop) -> LatestJobRunner::Finish {
      auto result = std::make_shared<Result>(job(stop));
      return [deliver, result] { deliver(std::move(*result)); };
    });
  }
  void Cancel() { runner_.Cancel(); }
  bool Busy() const { return runner_.Busy(); }

 private:
  LatestJobRunner runner_;
};

}  // namespace tilor::map
