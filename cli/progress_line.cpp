/*
 * Formats and redraws a progress line on standard error. Done and Reached update the counts under
 * the mutex and call Show, which decides whether a redraw is due and takes its text from
 * ProgressText. The destructor clears the line without locking, so threads that report progress
 * must have finished by then.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string_view>

namespace tilor::cli {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{200};
// Clears the line the cursor is on and goes back to its start.
constexpr char kClearLine[] = "\r\033[K";
constexpr double kBytesPerMegabyte = 1e6;

std::string Duration(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 gives "1:00" and not "0:60". Minutes
  // are not split into hours: 3700 seconds give "61:40".
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

// `value` with one decimal, whatever the locale.
std::string OneDecimal(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
  return std::string(text, end);
}

}  // namespace

std::string ProgressText(uint64_t done, uint64_t total, double seconds, ProgressUnit unit) {
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const std::string left =
      rate > 0 && total >= done ? Duration(static_cast<double>(total - done) / rate) : "-";
  if (unit == ProgressUnit::kBytes) {
    return OneDecimal(static_cast<double>(done) / kBytesPerMegabyte) + '/' +
           OneDecimal(static_cast<double>(total) / kBytesPerMegabyte) + " MB, " +
           OneDecimal(rate / kBytesPerMegabyte) + " MB/s, " + left + " left";
  }
  return std::to_string(done) + '/' + std::to_string(total) + " tiles, " + OneDecimal(rate) +
         " tiles/s, " + left + " left";
}

ProgressLine::ProgressLine(std::ostream& out, uint64_t total, ProgressUnit unit)
    : out_(out),
      shown_(&out == &std::cerr && ::isatty(STDERR_FILENO) == 1),
      unit_(unit),
      total_(total) {}

ProgressLine::~ProgressLine() {
  if (drawn_) out_ << kClearLine << std::flush;
}

void ProgressLine::Done() {
  const std::lock_guard lock(mutex_);
  ++done_;
  Show();
}

void ProgressLine::Reached(uint64_t done, uint64_t total) {
  const std::lock_guard lock(mutex_);
  done_ = done;
  total_ = total;
  Show();
}

void ProgressLine::Show() {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  // The last count is drawn even within the interval, so the line does not stop short of the
  // total.
  if (now - lastShown_ < kRedrawInterval && done_ < total_) return;
  lastShown_ = now;
  drawn_ = true;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  out_ << kClearLine << ProgressText(done_, total_, elapsed, unit_) << std::flush;
}

}  // namespace tilor::cli
