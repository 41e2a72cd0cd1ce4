#pragma once
// A progress line on a terminal for long work: "12/49 tiles, 3.1 tiles/s,
// 0:12 left", rewritten in place at most a few times a second and cleared
// when done. On anything but a terminal it writes nothing.

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <mutex>

namespace tilor::cli {

class ProgressLine {
 public:
  // `out` is shown only when it is the standard error of a terminal.
  ProgressLine(std::ostream& out, size_t total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // One more item done; safe from several threads.
  void Done();

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& out_;
  const bool shown_;
  const size_t total_;
  size_t done_ = 0;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point lastShown_{};
  std::mutex mutex_;
};

}  // namespace tilor::cli
