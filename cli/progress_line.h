#pragma once
// A progress line on a terminal for long work: "12/49 tiles, 3.1 tiles/s,
// 0:12 left" or "120.4/812.0 MB, 48.2 MB/s, 0:14 left", rewritten in place
// at most a few times a second and cleared when done. On anything but a
// terminal it writes nothing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

namespace tilor::cli {

// What a progress line counts: whole items (tiles) or bytes of a file.
enum class ProgressUnit { kTiles, kBytes };

// The line's text for `done` of `total` after `seconds`: the count, the rate
// with one decimal (whatever the locale) and the time left, "-" while no rate
// is known. Bytes are shown in megabytes (10^6 bytes).
std::string ProgressText(uint64_t done, uint64_t total, double seconds, ProgressUnit unit);

class ProgressLine {
 public:
  // `out` is shown only when it is the standard error of a terminal.
  ProgressLine(std::ostream& out, uint64_t total, ProgressUnit unit = ProgressUnit::kTiles);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // One more item done; safe from several threads.
  void Done();
  // `done` of `total` reached, for work whose total is known only once it runs.
  void Reached(uint64_t done, uint64_t total);

 private:
  using Clock = std::chrono::steady_clock;
  // Redraws the line when it is due; the caller holds the mutex.
  void Show();

  std::ostream& out_;
  const bool shown_;
  const ProgressUnit unit_;
  uint64_t total_;
  uint64_t done_ = 0;
  bool drawn_ = false;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point lastShown_{};
  std::mutex mutex_;
};

}  // namespace tilor::cli
