#include "tracks/track_read_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tilor::tracks {
namespace {

constexpr double kLatitudeLimit = 90;
constexpr double kLongitudeLimit = 180;

std::string Message(const std::string& file, size_t line, const std::string& problem) {
  if (line == 0) return file + ": " + problem;
  return file + ": line " + std::to_string(line) + ": " + problem;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

TrackReadError::TrackReadError(const std::string& file, size_t line, const std::string& problem)
    : std::runtime_error(Message(file, line, problem)),
      file_(file),
      line_(line),
      problem_(problem) {}

size_t LineOfOffset(std::string_view text, size_t offset) {
  const size_t end = std::min(offset, text.size());
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + end, '\n'));
}

bool ParseCoordinate(std::string_view text, double& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes no leading '+', which files written by hand sometimes hold.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && last == end && std::isfinite(value);
}

bool IsValidPosition(GeoPoint point) {
  return std::fabs(point.lat) <= kLatitudeLimit && std::fabs(point.lon) <= kLongitudeLimit;
}

}  // namespace tilor::tracks
