// The progress line's text: count, rate and time left, for tiles and for the
// bytes of a file, with a dot for decimals whatever the locale.

#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tilor::cli {
namespace {

TEST(ProgressLineTest, TextShowsCountRateAndTimeLeft) {
  struct Case {
    uint64_t done;
    uint64_t total;
    double seconds;
    ProgressUnit unit;
    const char* text;
  };
  const Case cases[] = {
      {12, 49, 4, ProgressUnit::kTiles, "12/49 tiles, 3.0 tiles/s, 0:12 left"},
      {0, 49, 0, ProgressUnit::kTiles, "0/49 tiles, 0.0 tiles/s, - left"},
      {49, 49, 10, ProgressUnit::kTiles, "49/49 tiles, 4.9 tiles/s, 0:00 left"},
      {120'400'000, 812'000'000, 2.5, ProgressUnit::kBytes, "120.4/812.0 MB, 48.2 MB/s, 0:14 left"},
      {50'000'000, 500'000'000, 50, ProgressUnit::kBytes, "50.0/500.0 MB, 1.0 MB/s, 7:30 left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText(c.done, c.total, c.seconds, c.unit), c.text);
  }
}

TEST(ProgressLineTest, NothingIsWrittenOffATerminal) {
  std::ostringstream out;
  {
    ProgressLine line(out, 0, ProgressUnit::kBytes);
    line.Reached(5, 10);
    line.Reached(10, 10);
  }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace tilor::cli
