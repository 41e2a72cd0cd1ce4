/*
 * Chooses a run's tiles in two stages. ReadTileSelection looks at the arguments alone and stores
 * the source with what belongs to it; GatherTiles then reads the line files or the world folder
 * and fills the tile list. Mistakes in the arguments are thrown as UsageError, while most reading
 * failures come back as text. For numbers given directly the second stage opens no file but still
 * sorts the list and drops repeats, so it is needed for every source.
 */
#include "cli/tile_selection.h"

#include <algorithm>
#include <filesystem>

#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/shared_options.h"
#include "cli/world_files.h"
#include "services/line_tiles.h"
#include "tracks/tile_coverage.h"

namespace tilor::cli {

TileSelection ReadTileSelection(const Arguments& arguments) {
  TileSelection selection;
  const bool cover = arguments.Has(kCoverOption);
  const std::string* worldDir = arguments.Value(kWorldDirOption);
  if (cover && worldDir != nullptr) {
    throw UsageError("only one of " + std::string(kCoverOption) + " and " +
                     std::string(kWorldDirOption) + " can be given");
  }
  if (arguments.Value(kMarginOption) != nullptr && !cover) {
    throw UsageError(std::string(kMarginOption) + " needs " + std::string(kCoverOption));
  }
  // Read before the source is chosen, so the railway options are parsed for every source, though
  // only the cover branch of GatherTiles uses them.
  selection.railway = ReadRailwayRequest(arguments);
  if (cover) {
    if (arguments.positional.empty()) {
      throw UsageError("missing FILE after " + std::string(kCoverOption));
    }
    selection.source = TileSelection::Source::kCover;
    selection.lineFiles = arguments.positional;
    if (const std::string* margin = arguments.Value(kMarginOption)) {
      selection.margin = ParseInteger(*margin, kMarginOption, 0, tracks::kMaxMargin);
    }
    return selection;
  }
  if (worldDir != nullptr) {
    if (!arguments.positional.empty()) {
      throw UsageError("unexpected argument " + Quoted(arguments.positional.front()));
    }
    selection.source = TileSelection::Source::kWorldDir;
    selection.worldDir = *worldDir;
    return selection;
  }
  const std::vector<std::string>& numbers = arguments.positional;
  if (numbers.empty()) {
    throw UsageError("missing tiles: X Z, " + std::string(kCoverOption) + " FILE or " +
                     std::string(kWorldDirOption) + " DIR");
  }
  // Numbers are taken in pairs: 5 3 7 4 gives the tiles (5, 3) and (7, 4), while 5 3 7 stops here
  // and names 7. The loop below can therefore read k + 1 without a check.
  if (numbers.size() % 2 != 0) throw UsageError("missing Z after X " + Quoted(numbers.back()));
  for (size_t k = 0; k < numbers.size(); k += 2) {
    selection.tiles.push_back(
        {ParseInteger(numbers[k], "X", -kTileNumberLimit, kTileNumberLimit),
         ParseInteger(numbers[k + 1], "Z", -kTileNumberLimit, kTileNumberLimit)});
  }
  return selection;
}

std::optional<std::string> GatherTiles(TileSelection& selection,
                                       std::vector<std::string>& warnings) {
  if (selection.source == TileSelection::Source::kCover) {
    services::LineFilesRequest lines;
    lines.files = selection.lineFiles;
    lines.railway = selection.railway;
    lines.margin = selection.margin;
    const services::LineTiles read = services::ReadLineFiles(lines);
    if (read.problem) {
      // Left to the command's own line for a failure it does not word.
      if (read.problem->kind == services::LineFileProblem::Kind::kTooManyTiles) {
        // Leaves as an exception, not as returned text, so a caller has to be ready for both.
        throw tracks::TooManyTilesError();
      }
      // A railway file's warning comes with its failure.
      std::string text;
      // Only the last warning can belong to the file that failed. It carries its prefix here
      // because it travels inside the failure text; on this path nothing is added to the warnings
      // list.
      if (!read.warnings.empty() && read.warnings.back().file == read.problem->file) {
        text =
            kWarningPrefix + RailwayWarningText(read.warnings.back().waysWithoutLocations) + '\n';
      }
      return text + LineProblemText(*read.problem);
    }
    for (const services::LineFileWarning& warning : read.warnings) {
      warnings.push_back(RailwayWarningText(warning.waysWithoutLocations));
    }
    selection.tiles = read.tiles.tiles;
  } else if (selection.source == TileSelection::Source::kWorldDir) {
    try {
      services::WorldFileTiles found = services::ListWorldFileTiles(selection.worldDir);
      selection.tiles = std::move(found.tiles);
      for (const services::SkippedWorldFile& skipped : found.skipped) {
        warnings.push_back(SkippedWorldFileText(skipped));
      }
    } catch (const std::filesystem::filesystem_error& error) {
      // Only file system errors become text; any other exception passes through.
      return "cannot read the folder " + Quoted(selection.worldDir) + ": " + error.code().message();
    }
  }
  // A tile given twice is made once.
  std::sort(selection.tiles.begin(), selection.tiles.end());
  // std::unique drops only equal neighbours, so the sort has to come first: (5, 3), (1, 2), (5, 3)
  // keeps a single (5, 3).
  selection.tiles.erase(std::unique(selection.tiles.begin(), selection.tiles.end()),
                        selection.tiles.end());
  return std::nullopt;
}

}  // namespace tilor::cli
