#pragma once
// Line files into world tiles, the one reading that every front end shares:
// GPX, KML, KMZ and GeoJSON files, and the chosen railways of OSM files, each
// kind told by the file's content, into the lines and areas they hold, their
// coverage and the tiles for a margin. What stops the reading and what only
// warns come back as values for the front end to word; nothing is written.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "export/line_export.h"
#include "osm/osm_file_reader.h"
#include "osm/osm_read_error.h"
#include "osm/rail_line.h"
#include "osm/railway_data.h"
#include "osm/railway_filter.h"
#include "osm/railway_selection.h"
#include "tracks/shape_collection.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_read_error.h"

namespace tilor::services {

// Which railways of an OSM file become lines: the kinds of railway read,
// then the lines chosen among them.
struct RailwayRequest {
  osm::RailwayChoice choice;
  osm::RailwaySelection selection;
};

// What stopped the reading of a file.
struct LineFileProblem {
  enum class Kind {
    kUnreadable,      // readError or osmReadError: the file cannot be read or is malformed
    kNoRailway,       // an OSM file holds no railway of the kinds that the selection picks
    kNoSuchRailway,   // the selection names what the file does not hold: `detail` says what
    kRailwayTooLong,  // `railway` is longer than any railway on Earth (no points kept)
    kTooManyTiles,    // the lines cover more than tracks::kMaxTiles tiles
  };
  Kind kind = Kind::kUnreadable;
  std::string file;
  bool osmFile = false;                             // the file was read as OSM data
  std::optional<tracks::TrackReadError> readError;  // of a line file
  std::optional<osm::OsmReadError> osmReadError;    // of an OSM file
  std::string detail;
  osm::RailLine railway;
};

// What the reading of an OSM file left out without stopping.
struct LineFileWarning {
  std::string file;
  std::size_t waysWithoutLocations = 0;  // railway ways whose nodes lack a location
};

struct LineFilesRequest {
  std::vector<std::string> files;
  RailwayRequest railway;  // for the OSM files among them
  // The tiles of the lines and areas and of this many tiles around them
  // (0..tracks::kMaxMargin); none are made without it, the coverage alone
  // serves any margin later.
  std::optional<int32_t> margin;
  bool keepShapes = false;  // keep the lines and areas themselves, not only their tiles
  // The FILE that stands for `standardInput` (read as a line file, to its
  // end), and what the problems call it; only when `standardInput` is given.
  std::string standardInputFile;
  std::string standardInputName;
  std::istream* standardInput = nullptr;
};

// How far the reading of the OSM file files[file] has come: `done` of
// `total` bytes, counted once per pass; from the reading thread, often. The
// other files are read without a word of progress.
using LineFilesProgress = std::function<void(std::size_t file, uint64_t done, uint64_t total)>;

struct LineTiles {
  enum class Outcome { kRead, kFailed, kCancelled };
  Outcome outcome = Outcome::kRead;
  std::optional<LineFileProblem> problem;  // when failed
  // The warnings of the files read up to the end or the problem, in order.
  std::vector<LineFileWarning> warnings;
  tracks::ShapeCollection shapes;  // when kept
  tracks::TileCoverage coverage;
  tracks::CoverageResult tiles;  // for the request's margin, when one was given
  // The railway lines of the OSM files, in order, each also a line of
  // `shapes`; kept with the shapes.
  std::vector<osm::RailLine> railLines;
};

// Reads the files in order into one coverage; stops at the first file that
// fails, and with kCancelled soon after `cancel` (when given) is set.
LineTiles ReadLineFiles(const LineFilesRequest& request, const LineFilesProgress& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

// The railways of the OSM file at `path` of the kinds `choice` keeps, for a
// front end to list or choose from; kCancelled soon after `cancel` (when
// given) is set. `progress` hears how far the reading has come (see
// osm::ReadRailwayFile).
struct RailwayFileRead {
  LineTiles::Outcome outcome = LineTiles::Outcome::kRead;
  std::optional<osm::RailwayData> data;    // when read
  std::optional<LineFileProblem> problem;  // when failed: kUnreadable
  std::optional<LineFileWarning> warning;  // when read: ways the file lacks nodes for
};
RailwayFileRead ReadRailways(const std::string& path, const osm::RailwayChoice& choice,
                             const osm::ReadProgress& progress = {},
                             const std::atomic<bool>* cancel = nullptr);

// The lines that `selection` picks from `data`, or the problem (without its
// file) when it picks none or one that cannot be a railway.
struct ChosenRailLines {
  std::vector<osm::RailLine> lines;
  std::optional<LineFileProblem> problem;
};
ChosenRailLines ChooseRailLines(const osm::RailwayData& data,
                                const osm::RailwaySelection& selection);

// Railway lines already chosen as one line each: their shapes, coverage and
// the lines themselves; kCancelled soon after `cancel` (when given) is set.
LineTiles RailLineTiles(std::vector<osm::RailLine> lines,
                        const std::atomic<bool>* cancel = nullptr);

// The tiles that lines held as their points cross, one line each (no
// margin), sorted: the tiles of a railway's own files. Throws
// tracks::TooManyTilesError beyond tracks::kMaxTiles.
std::vector<geodesy::TileNumbers> TilesOfNamedLines(const std::vector<exports::NamedLine>& lines);

}  // namespace tilor::services
