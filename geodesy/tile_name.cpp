#include "geodesy/tile_name.h"

#include <limits>

namespace tilor::geodesy {
namespace {

constexpr char kPrefix = 'w';
constexpr std::string_view kWorldFileExtension = ".w";
constexpr char kPlus = '+';
constexpr char kMinus = '-';
constexpr char kPad = '0';
// Digits of a magnitude below one million, as the window's fields allow.
constexpr size_t kPaddedDigits = 6;
// Digits of the largest int32 magnitude, 2147483648.
constexpr size_t kMaxDigits = std::numeric_limits<uint32_t>::digits10 + 1;

void AppendSigned(std::string& name, int32_t value) {
  // 64-bit so that the magnitude of INT32_MIN does not overflow.
  const int64_t wide = value;
  name += wide < 0 ? kMinus : kPlus;
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  if (digits.size() < kPaddedDigits) name.append(kPaddedDigits - digits.size(), kPad);
  name += digits;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads one signed number at the front of `text` as AppendSigned writes it and
// removes it from `text`.
std::optional<int32_t> TakeSigned(std::string_view& text) {
  if (text.empty() || (text[0] != kPlus && text[0] != kMinus)) return std::nullopt;
  const bool negative = text[0] == kMinus;
  size_t digits = 0;
  while (1 + digits < text.size() && IsDigit(text[1 + digits])) ++digits;
  // Exactly six digits, or more without a padding zero in front.
  if (digits < kPaddedDigits || digits > kMaxDigits) return std::nullopt;
  if (digits > kPaddedDigits && text[1] == kPad) return std::nullopt;
  int64_t magnitude = 0;
  for (size_t i = 1; i <= digits; ++i) magnitude = magnitude * 10 + (text[i] - '0');
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  // "-000000" is not written for zero.
  if (negative && magnitude == 0) return std::nullopt;
  text.remove_prefix(1 + digits);
  return static_cast<int32_t>(value);
}

}  // namespace

std::string TileName(TileNumbers tile) {
  std::string name(1, kPrefix);
  AppendSigned(name, tile.x);
  AppendSigned(name, tile.z);
  return name;
}

std::string WorldFileName(TileNumbers tile) {
  return TileName(tile) + std::string(kWorldFileExtension);
}

std::optional<TileNumbers> ParseTileName(std::string_view name) {
  if (name.empty() || name[0] != kPrefix) return std::nullopt;
  name.remove_prefix(1);
  const std::optional<int32_t> x = TakeSigned(name);
  if (!x) return std::nullopt;
  const std::optional<int32_t> z = TakeSigned(name);
  if (!z || !name.empty()) return std::nullopt;
  return TileNumbers{*x, *z};
}

std::optional<TileNumbers> ParseWorldFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!name.ends_with(kWorldFileExtension)) return std::nullopt;
  name.remove_suffix(kWorldFileExtension.size());
  return ParseTileName(name);
}

}  // namespace tilor::geodesy
