/*
 * Builds the text of a read error and holds the helpers for quoting a value, finding a line and
 * parsing a coordinate. The constructor fills the problem's English pattern with the values and
 * puts file and line in front. Values go in at full length, so callers shorten them with Quote
 * first.
 */
#include "tracks/track_read_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace tilor::tracks {
namespace {

// Enough for any name or number a reader quotes, and a good start of anything else.
constexpr size_t kQuotedCharacters = 40;
constexpr std::string_view kEllipsis = "\u2026";

std::string Message(const std::string& file, size_t line, const std::string& problem) {
  if (line == 0) return file + ": " + problem;
  return file + ": line " + std::to_string(line) + ": " + problem;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// The base is built while `values` is still whole; problem_ is declared after values_ and must
// read the member, as the parameter has been moved from by then.
TrackReadError::TrackReadError(const std::string& file, size_t line, TrackProblem id,
                               std::vector<std::string> values)
    : std::runtime_error(Message(file, line, FillPlaceholders(EnglishPattern(id), values))),
      file_(file),
      line_(line),
      id_(id),
      values_(std::move(values)),
      problem_(FillPlaceholders(EnglishPattern(id), values_)) {}

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values) {
  std::string text;
  size_t i = 0;
  while (i < pattern.size()) {
    const bool placeholder = pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
                             pattern[i + 1] <= '9';
    // An index of values.size() means a plain character: with one value, "%2" gives index 1 and is
    // copied as it stands.
    const size_t index = placeholder ? static_cast<size_t>(pattern[i + 1] - '1') : values.size();
    if (index < values.size()) {
      text += values[index];
      i += 2;
    } else {
      text += pattern[i];
      ++i;
    }
  }
  return text;
}

std::string Quote(std::string_view text) {
  // Counted in UTF-8 characters, each a first byte and its continuation bytes.
  const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (isContinuation(text[at])) continue;
    // Tested only at a character's first byte, so the cut splits none, and exactly 40 characters
    // come back whole.
    if (characters == kQuotedCharacters)
      return std::string(text.substr(0, at)) + std::string(kEllipsis);
    ++characters;
  }
  return std::string(text);
}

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
  // "12.5N" stops short of `end`; "inf" and "nan" parse whole, so isfinite turns them away.
  // `value` may be overwritten even when the result is false.
  return error == std::errc() && last == end && std::isfinite(value);
}

}  // namespace tilor::tracks
