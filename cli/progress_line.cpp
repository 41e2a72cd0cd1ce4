#include "cli/progress_line.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace tilor::cli {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{200};
// Clears the line the cursor is on and goes back to its start.
constexpr char kClearLine[] = "\r\033[K";

std::string Duration(double seconds) {
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, size_t total)
    : out_(out), shown_(&out == &std::cerr && ::isatty(STDERR_FILENO) == 1), total_(total) {}

ProgressLine::~ProgressLine() {
  if (shown_ && done_ > 0) out_ << kClearLine << std::flush;
}

void ProgressLine::Done() {
  const std::lock_guard lock(mutex_);
  ++done_;
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastShown_ < kRedrawInterval && done_ < total_) return;
  lastShown_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const double rate = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  // The rate with one decimal, whatever the locale.
  char rateText[32];
  const auto end =
      std::to_chars(rateText, rateText + sizeof rateText, rate, std::chars_format::fixed, 1).ptr;
  out_ << kClearLine << done_ << '/' << total_ << " tiles, " << std::string_view(rateText, end)
       << " tiles/s, "
       << (rate > 0 ? Duration(static_cast<double>(total_ - done_) / rate) : std::string("-"))
       << " left" << std::flush;
}

}  // namespace tilor::cli
