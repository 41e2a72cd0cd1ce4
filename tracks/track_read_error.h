#pragma once
// The error of every line-file reader: the file, the line of the file where
// the fault was found (0 when the reader cannot tell) and what is wrong, both
// as a problem identifier with its values (for a translated message) and as
// English text.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tracks/shape_sink.h"
#include "tracks/track_problem.h"

namespace tilor::tracks {

class TrackReadError : public std::runtime_error {
 public:
  // what(): "FILE: line N: PROBLEM", or "FILE: PROBLEM" when line is 0, with
  // PROBLEM the English pattern of `id` filled with `values`.
  TrackReadError(const std::string& file, size_t line, TrackProblem id,
                 std::vector<std::string> values = {});
  const std::string& file() const { return file_; }
  size_t line() const { return line_; }
  TrackProblem id() const { return id_; }
  const std::vector<std::string>& values() const { return values_; }
  // The problem in English.
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  size_t line_;
  TrackProblem id_;
  std::vector<std::string> values_;
  std::string problem_;
};

// A fault that makes reading on pointless, such as a value far longer than
// any sensible one: the reading stops at once, and this is the fault
// reported, even before XML that turns out not to be well-formed further on.
class TrackReadLimitError : public TrackReadError {
 public:
  using TrackReadError::TrackReadError;
};

// A value taken from the file as a message quotes it: its first few dozen
// characters, and "…" when there was more. A message stays short and quick
// to lay out, however long the text the file holds.
std::string Quote(std::string_view text);

// The 1-based line of byte `offset` in `text` (offsets past the end count as the end).
size_t LineOfOffset(std::string_view text, size_t offset);

// Decimal degrees from a coordinate text ("12.5", " -7e-1 "); false when the
// text is not one number or the value is not finite.
bool ParseCoordinate(std::string_view text, double& value);

}  // namespace tilor::tracks
