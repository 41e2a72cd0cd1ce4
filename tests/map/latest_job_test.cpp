#include "map/view/latest_job.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using tilor::map::LatestJob;

namespace {

constexpr int kWaitMs = 10000;

// Waits until `flag` is set or the time is up; whether it was set.
bool Await(const std::atomic<bool>& flag) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(LatestJob, OnlyTheLatestRequestsResultArrivesOnTheWindowsThread) {
  LatestJob<int> job;
  std::vector<int> delivered;
  std::vector<QThread*> threads;
  const auto deliver = [&](int result) {
    delivered.push_back(result);
    threads.push_back(QThread::currentThread());
  };
  std::atomic<bool> firstStarted = false;
  std::atomic<bool> release = false;
  std::atomic<bool> firstToldToStop = false;
  job.Run(
      [&](const std::atomic<bool>& stop) {
        firstStarted = true;
        Await(release);
        firstToldToStop = stop.load();
        return 1;
      },
      deliver);
  ASSERT_TRUE(Await(firstStarted));
  // Overtaken while under way, and overtaken again before it begins.
  job.Run([](const std::atomic<bool>&) { return 2; }, deliver);
  job.Run([](const std::atomic<bool>&) { return 3; }, deliver);
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !job.Busy(); }, kWaitMs));
  // A result of an overtaken request still on its way would have come by now.
  QTest::qWait(20);
  EXPECT_TRUE(firstToldToStop);
  EXPECT_EQ(delivered, std::vector<int>{3});
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads[0], QCoreApplication::instance()->thread());

  // A cancelled request, under way or not yet begun, delivers nothing; the
  // next one does.
  std::atomic<bool> cancelledStarted = false;
  std::atomic<bool> cancelledEnded = false;
  job.Run(
      [&](const std::atomic<bool>& stop) {
        cancelledStarted = true;
        Await(stop);
        cancelledEnded = true;
        return 4;
      },
      deliver);
  ASSERT_TRUE(Await(cancelledStarted));
  job.Cancel();
  EXPECT_FALSE(job.Busy());
  ASSERT_TRUE(Await(cancelledEnded));
  job.Run([](const std::atomic<bool>&) { return 5; }, deliver);
  job.Cancel();
  job.Run([](const std::atomic<bool>&) { return 6; }, deliver);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !job.Busy(); }, kWaitMs));
  QTest::qWait(20);
  EXPECT_EQ(delivered, (std::vector<int>{3, 6}));
}

TEST(LatestJob, GoesWhileAJobRunsOrItsResultIsOnItsWay) {
  auto delivered = std::make_shared<int>(0);
  // A job under way is told to stop and waited for.
  std::atomic<bool> started = false;
  std::atomic<bool> stopped = false;
  auto job = std::make_unique<LatestJob<int>>();
  job->Run(
      [&](const std::atomic<bool>& stop) {
        started = true;
        stopped = Await(stop);
        return 1;
      },
      [delivered](int) { ++*delivered; });
  ASSERT_TRUE(Await(started));
  job.reset();
  EXPECT_TRUE(stopped);

  // A result queued to the window's thread is dropped with the object.
  std::atomic<bool> done = false;
  job = std::make_unique<LatestJob<int>>();
  job->Run(
      [&](const std::atomic<bool>&) {
        done = true;
        return 2;
      },
      [delivered](int) { ++*delivered; });
  ASSERT_TRUE(Await(done));
  // Time for the result to be queued; this thread does not look at its queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  job.reset();
  QTest::qWait(20);
  EXPECT_EQ(*delivered, 0);
}
