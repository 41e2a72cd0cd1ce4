#include "cli/world_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tilor::cli {
namespace {

constexpr char kPrefix = 'w';
constexpr std::string_view kExtension = ".w";
constexpr size_t kDigits = 6;
// "w" + sign + 6 digits + sign + 6 digits + ".w"
constexpr size_t kNameLength = 1 + 2 * (1 + kDigits) + kExtension.size();

// A sign and six digits, as the tile name writes them.
std::optional<int32_t> SignedDigits(std::string_view text) {
  if (text[0] != '+' && text[0] != '-') return std::nullopt;
  int32_t value = 0;
  for (const char c : text.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return text[0] == '-' ? -value : value;
}

// The order of world file names packed into one number per name, so that a
// folder of a million world files is sorted without keeping a million names:
// for X, then Z, the sign ('+' before '-', as the characters sort) above the
// six digits (fixed width, so their numeric order is their text order).
constexpr int kMagnitudeBits = 20;  // 999999 < 2^20
constexpr uint64_t kMagnitudeMask = (uint64_t{1} << kMagnitudeBits) - 1;
constexpr int kNumberBits = kMagnitudeBits + 1;
constexpr size_t kXStart = 1;
constexpr size_t kZStart = kXStart + 1 + kDigits;

uint64_t NumberKey(std::string_view signAndDigits) {
  uint64_t magnitude = 0;
  for (const char c : signAndDigits.substr(1)) magnitude = magnitude * 10 + (c - '0');
  const uint64_t negative = signAndDigits[0] == '-' ? 1 : 0;
  return (negative << kMagnitudeBits) | magnitude;
}

// For a name that ParseWorldFileName accepts.
uint64_t NameOrderKey(std::string_view name) {
  return (NumberKey(name.substr(kXStart, 1 + kDigits)) << kNumberBits) |
         NumberKey(name.substr(kZStart, 1 + kDigits));
}

int32_t NumberOfKey(uint64_t key) {
  const auto magnitude = static_cast<int32_t>(key & kMagnitudeMask);
  return (key >> kMagnitudeBits) & 1 ? -magnitude : magnitude;
}

TileNumbers TileOfKey(uint64_t key) {
  return {NumberOfKey(key >> kNumberBits), NumberOfKey(key)};
}

// A name that is a world file name once blanks around it are cut off and its
// letters are made lower case: most likely meant as one, so worth a warning.
bool LooksLikeWorldFileName(std::string_view name) {
  const size_t first = name.find_first_not_of(" \t");
  const size_t last = name.find_last_not_of(" \t");
  if (first == std::string_view::npos) return false;
  std::string folded(name.substr(first, last - first + 1));
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ParseWorldFileName(folded).has_value();
}

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

void Warn(std::vector<std::string>* warnings, std::string text) {
  if (warnings != nullptr) warnings->push_back(std::move(text));
}

}  // namespace

std::optional<TileNumbers> ParseWorldFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() != kNameLength || name[0] != kPrefix || !name.ends_with(kExtension)) {
    return std::nullopt;
  }
  const std::optional<int32_t> x = SignedDigits(name.substr(1, 1 + kDigits));
  const std::optional<int32_t> z = SignedDigits(name.substr(2 + kDigits, 1 + kDigits));
  if (!x || !z) return std::nullopt;
  return TileNumbers{*x, *z};
}

std::vector<TileNumbers> ListWorldFileTiles(const std::string& folder,
                                            std::vector<std::string>* warnings) {
  std::vector<uint64_t> keys;
  // Opening the folder throws; every entry's own failure is a warning.
  std::filesystem::directory_iterator entries(folder);
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!ParseWorldFileName(name)) {
      if (LooksLikeWorldFileName(name)) {
        Warn(warnings, "skipped " + Quoted(name) + ": not a world file name (w-005995+013000.w)");
      }
      continue;
    }
    std::error_code error;
    const bool regular = entry.is_regular_file(error);
    if (error) {
      Warn(warnings, "skipped " + Quoted(name) + ": cannot be examined (" + error.message() + ")");
      continue;
    }
    if (regular) keys.push_back(NameOrderKey(name));
  }
  std::sort(keys.begin(), keys.end());
  std::vector<TileNumbers> tiles;
  tiles.reserve(keys.size());
  for (const uint64_t key : keys) tiles.push_back(TileOfKey(key));
  return tiles;
}

}  // namespace tilor::cli
