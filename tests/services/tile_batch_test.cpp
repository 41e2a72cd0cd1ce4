// The tile batch: every item ends done, failed with what it threw (whatever
// it threw, in the work or in the finishing step) or cancelled, on one thread
// or many, with or without writer threads; progress counts every ended item.

#include "services/tile_batch.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace tilor::services {
namespace {

// Enough for each fate to occur at least four times in the pattern of nine below.
constexpr size_t kItems = 40;

// What item k does in the test: fails in its work, fails in its finishing
// step, or completes; a failure throws a different kind for each reason.
enum class Fate { kDone, kWorkThrowsRuntime, kWorkThrowsInt, kFinishThrowsLogic, kNoFinish };

// The fate depends on k alone, so the work and the checks after the batch agree without sharing
// state. Item 13 has remainder 4 and throws an int; item 8 has no finishing step.
Fate FateOf(size_t k) {
  if (k % 9 == 1) return Fate::kWorkThrowsRuntime;
  if (k % 9 == 4) return Fate::kWorkThrowsInt;
  if (k % 9 == 6) return Fate::kFinishThrowsLogic;
  if (k % 9 == 8) return Fate::kNoFinish;
  return Fate::kDone;
}

struct Layout {
  size_t jobs;
  size_t writersPerJob;
};

class TileBatchLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(TileBatchLayouts, EveryItemEndsWithItsOwnOutcomeAndTheOthersGoOn) {
  // Counts instead of flags, so that a finishing step run twice is noticed.
  std::vector<int> finished(kItems, 0);
  std::vector<size_t> progress;
  TileBatch batch;
  batch.items = kItems;
  batch.jobs = GetParam().jobs;
  batch.writersPerJob = GetParam().writersPerJob;
  // Appends without a lock, so the batch must not make two progress calls at the same time, even
  // with several jobs and writers.
  batch.progress = [&](size_t ended) { progress.push_back(ended); };
  std::mutex mutex;
  // The return type is spelled out because the branches return an empty value and two different
  // lambdas, from which no common type can be deduced.
  const std::vector<TileOutcome> outcomes = RunTileBatch(batch, [&](size_t k) -> TileFinish {
    switch (FateOf(k)) {
      case Fate::kWorkThrowsRuntime:
        throw std::runtime_error("work " + std::to_string(k));
      case Fate::kWorkThrowsInt:
        // An int does not derive from std::exception, so a batch that caught only that type would
        // miss it.
        throw static_cast<int>(k);
      case Fate::kNoFinish:
        return {};
      case Fate::kFinishThrowsLogic:
        // Thrown only when the step runs, after the work itself has succeeded; the item must still
        // end as failed.
        return [k] { throw std::logic_error("finish " + std::to_string(k)); };
      case Fate::kDone:
        break;
    }
    // k is copied because the step runs after this call has returned and its parameter is gone.
    // The rest is captured by reference and outlives the batch.
    return [&, k] {
      const std::lock_guard lock(mutex);
      ++finished[k];
    };
  });
  ASSERT_EQ(outcomes.size(), kItems);
  for (size_t k = 0; k < kItems; ++k) {
    SCOPED_TRACE(k);
    const TileOutcome& outcome = outcomes[k];
    const Fate fate = FateOf(k);
    const bool done = fate == Fate::kDone || fate == Fate::kNoFinish;
    EXPECT_EQ(outcome.state, done ? TileState::kDone : TileState::kFailed);
    EXPECT_EQ(finished[k], fate == Fate::kDone ? 1 : 0);
    if (done) {
      EXPECT_FALSE(outcome.error);
      continue;
    }
    // Fatal, because rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(outcome.error);
    try {
      std::rethrow_exception(outcome.error);
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(fate, Fate::kWorkThrowsRuntime);
      EXPECT_EQ(error.what(), "work " + std::to_string(k));
    } catch (const std::logic_error& error) {
      EXPECT_EQ(fate, Fate::kFinishThrowsLogic);
      EXPECT_EQ(error.what(), "finish " + std::to_string(k));
    } catch (int thrown) {
      EXPECT_EQ(fate, Fate::kWorkThrowsInt);
      EXPECT_EQ(thrown, static_cast<int>(k));
    }
  }
  // One call per item, counting up.
  ASSERT_EQ(progress.size(), kItems);
  // Starts at 1 and ends at 40, whatever order the items end in; failed items count like the
  // others.
  for (size_t k = 0; k < kItems; ++k) EXPECT_EQ(progress[k], k + 1);
}

// From a single job without writers up to 80 jobs for 40 items, where at least half the jobs find
// nothing to do.
INSTANTIATE_TEST_SUITE_P(JobsAndWriters, TileBatchLayouts,
                         ::testing::Values(Layout{1, 0}, Layout{3, 0}, Layout{1, 2}, Layout{4, 3},
                                           Layout{kItems * 2, 1}));

TEST(TileBatch, ACancelLeavesTheItemsNotBegunAndCompletesTheOneUnderWay) {
  constexpr size_t kCancelAt = 5;
  std::atomic<bool> cancel{false};
  std::vector<int> finished(kItems, 0);
  TileBatch batch;
  batch.items = kItems;
  // With a writer, finishing steps of earlier items may still be waiting when the cancel comes;
  // they have to run all the same.
  batch.writersPerJob = 1;
  batch.cancel = &cancel;
  const std::vector<TileOutcome> outcomes = RunTileBatch(batch, [&](size_t k) -> TileFinish {
    // Set from within item 5, so the flag is already up before this item hands over its finishing
    // step.
    if (k == kCancelAt) cancel.store(true);
    return [&, k] { ++finished[k]; };
  });
  for (size_t k = 0; k < kItems; ++k) {
    SCOPED_TRACE(k);
    // Items 0 to 5 are done and 6 to 39 cancelled. This relies on the items being begun one at a
    // time and in order.
    const bool begun = k <= kCancelAt;
    EXPECT_EQ(outcomes[k].state, begun ? TileState::kDone : TileState::kCancelled);
    EXPECT_EQ(finished[k], begun ? 1 : 0);
  }
}

TEST(TileBatch, NoItemsEndAtOnce) {
  TileBatch batch;
  // Jobs and writers are asked for although there are no items, so the call must return without
  // waiting for work that never comes.
  batch.jobs = 4;
  batch.writersPerJob = 2;
  size_t calls = 0;
  EXPECT_TRUE(RunTileBatch(batch, [&](size_t) -> TileFinish {
                ++calls;
                return {};
              }).empty());
  EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace tilor::services
