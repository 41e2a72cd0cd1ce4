#include "services/world_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tilor::services {
namespace {

// Tiles are put in the order of their world file names. Names whose numbers
// have at most six digits all have one length, so their text order is, for X
// and then Z, the sign ('+' before '-') and then the magnitude: one packed
// number per tile compares them without making names. A folder holding a
// longer name is sorted by the names themselves.
constexpr int64_t kLargestPaddedMagnitude = 999999;
constexpr int kMagnitudeBits = 20;  // kLargestPaddedMagnitude < 2^20
constexpr int kNumberBits = kMagnitudeBits + 1;

int64_t Magnitude(int32_t value) {
  return value < 0 ? -int64_t{value} : int64_t{value};
}

bool HasPaddedName(geodesy::TileNumbers tile) {
  return Magnitude(tile.x) <= kLargestPaddedMagnitude &&
         Magnitude(tile.z) <= kLargestPaddedMagnitude;
}

uint64_t NumberKey(int32_t value) {
  const uint64_t negative = value < 0 ? 1 : 0;
  return (negative << kMagnitudeBits) | static_cast<uint64_t>(Magnitude(value));
}

uint64_t NameOrderKey(geodesy::TileNumbers tile) {
  return (NumberKey(tile.x) << kNumberBits) | NumberKey(tile.z);
}

void SortByName(std::vector<geodesy::TileNumbers>& tiles) {
  if (std::all_of(tiles.begin(), tiles.end(), HasPaddedName)) {
    std::sort(tiles.begin(), tiles.end(), [](geodesy::TileNumbers a, geodesy::TileNumbers b) {
      return NameOrderKey(a) < NameOrderKey(b);
    });
    return;
  }
  std::sort(tiles.begin(), tiles.end(), [](geodesy::TileNumbers a, geodesy::TileNumbers b) {
    return geodesy::TileName(a) < geodesy::TileName(b);
  });
}

// A name that is a world file name once blanks around it are cut off and its
// letters are made lower case: most likely meant as one, so worth a warning.
bool LooksLikeWorldFileName(std::string_view name) {
  const size_t first = name.find_first_not_of(" \t");
  const size_t last = name.find_last_not_of(" \t");
  if (first == std::string_view::npos) return false;
  std::string folded(name.substr(first, last - first + 1));
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return geodesy::ParseWorldFileName(folded).has_value();
}

}  // namespace

WorldFileTiles ListWorldFileTiles(const std::string& folder) {
  WorldFileTiles found;
  // Opening the folder throws; every entry's own failure is a skipped entry.
  std::filesystem::directory_iterator entries(folder);
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    const std::optional<geodesy::TileNumbers> tile = geodesy::ParseWorldFileName(name);
    if (!tile) {
      if (LooksLikeWorldFileName(name)) {
        found.skipped.push_back({std::move(name), SkippedWorldFile::Reason::kNotWorldFileName, {}});
      }
      continue;
    }
    std::error_code error;
    const bool regular = entry.is_regular_file(error);
    if (error) {
      found.skipped.push_back(
          {std::move(name), SkippedWorldFile::Reason::kCannotExamine, error.message()});
      continue;
    }
    if (regular) found.tiles.push_back(*tile);
  }
  SortByName(found.tiles);
  return found;
}

}  // namespace tilor::services
