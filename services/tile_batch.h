#pragma once
// One job run over many tiles (or any items) in parallel: each item's work on
// one of `jobs` threads, optionally followed by a finishing step (such as
// writing its files) on writer threads of their own, so that the jobs compute
// the next items while the disk takes the last ones. An exception thrown by
// an item's work or its finishing step ends that item only: it is kept in the
// item's outcome and the other items go on. The caller decides what a failed
// item means (a message, an exit status).
//
// The runner owns its threads: it returns once every thread has ended.

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace tilor::services {

// The second step of an item, given its first step's results (captured), or
// empty when the item has none.
using TileFinish = std::function<void()>;
// The first step of item `k`; thrown exceptions fail the item.
using TileWork = std::function<TileFinish(size_t k)>;

struct TileBatch {
  size_t items = 0;
  // Threads that run the items' work (the calling thread is one of them);
  // never more than the items.
  size_t jobs = 1;
  // Writer threads per job for the finishing steps; 0 runs each finishing step
  // on its job's thread, right after the work. With writers, at most `jobs`
  // finished works wait for a writer, so memory stays flat.
  size_t writersPerJob = 0;
  // Set by another thread: items not yet begun are left (kCancelled); an item
  // under way is completed, its finishing step included.
  const std::atomic<bool>* cancel = nullptr;
  // Told the number of items ended (done or failed) after each one; the calls
  // come one at a time, from any of the runner's threads.
  std::function<void(size_t ended)> progress;
};

enum class TileState { kCancelled, kDone, kFailed };

struct TileOutcome {
  TileState state = TileState::kCancelled;
  std::exception_ptr error;  // what the work or the finishing step threw
};

// Runs every item of `batch`; one outcome per item, in the items' order.
std::vector<TileOutcome> RunTileBatch(const TileBatch& batch, const TileWork& work);

}  // namespace tilor::services
