#pragma once
// The tiles a per-tile command works on: numbers X Z, every tile that the
// lines of --cover files pass through (with --margin), or every tile with a
// world file in --world-dir; sorted, each once.

#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/railway_options.h"
#include "geodesy/tile_numbers.h"

namespace tilor::cli {

inline constexpr std::string_view kCoverOption = "--cover";
inline constexpr std::string_view kWorldDirOption = "--world-dir";

struct TileSelection {
  enum class Source { kNumbers, kCover, kWorldDir };
  Source source = Source::kNumbers;
  std::vector<geodesy::TileNumbers> tiles;  // given as numbers, then gathered
  std::vector<std::string> lineFiles;       // of --cover
  RailwayRequest railway;                   // for OSM files among them
  int32_t margin = 0;
  std::string worldDir;
};

// Throws UsageError for arguments that choose no tiles or choose them twice.
TileSelection ReadTileSelection(const Arguments& arguments);

// Reads the files the selection names; the message of a file that cannot be
// read otherwise. Warnings (a railway's, a world file's) go to `warnings`.
std::optional<std::string> GatherTiles(TileSelection& selection,
                                       std::vector<std::string>& warnings);

}  // namespace tilor::cli
