#pragma once
// Reading a line file for the map window, meant for a worker thread: the
// lines and areas to draw and their coverage, from which the tiles follow for
// any margin without reading the file again. An OSM file is read in two
// steps: its railways, from which the user chooses, then the chosen one.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/view/line_drawing.h"
#include "map/view/web_mercator.h"
#include "osm/rail_profile.h"
#include "osm/railway_data.h"
#include "osm/railway_selection.h"
#include "tracks/shape_collection.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_read_error.h"

namespace tilor::map {

// A railway of an OSM file as the map shows it: the line, and the figures
// along it with the stations beside it (heights not yet known).
struct RailwayFigures {
  osm::RailLine line;
  osm::RailProfile profile;
};

struct LoadedLine {
  // kChooseRailway: an OSM file read, its railways listed for the user.
  enum class Outcome { kRead, kFailed, kCancelled, kChooseRailway };
  Outcome outcome = Outcome::kRead;
  std::optional<tracks::TrackReadError> readError;  // when the file could not be read
  std::string error;                                // any other failure's message, when failed
  bool noRailway = false;  // failed: an OSM file without a railway (`error` names it)
  tracks::ShapeCollection shapes;
  tracks::TileCoverage coverage;
  // The lines and areas' rings prepared for drawing, and the box around
  // them (nothing without points).
  std::shared_ptr<const LineDrawing> drawing;
  std::optional<std::pair<geodesy::LatLon, geodesy::LatLon>> southWestNorthEast;
  double lengthMetres = 0;  // of every line and every ring of an area
  std::size_t pointCount = 0;
  // The line's own name from the file (UTF-8); empty when it has none.
  std::string name;
  // kChooseRailway: what the file holds and its listing, to choose from.
  std::shared_ptr<const osm::RailwayData> railways;
  std::vector<osm::RailwayEntry> railwayEntries;
  // A chosen railway's lines, longest first, and which of the file's
  // railways it is ("relation 12", "ways 010 Praha - Brno", "all"), so that
  // two railways of one file are two lines.
  std::vector<RailwayFigures> railway;
  std::string railwayChoice;
};

// The entry of `entries` that a railway's choice (LoadedLine::railwayChoice)
// names: nothing when none does, an empty entry for "all".
std::optional<std::optional<osm::RailwayEntry>> EntryOfChoice(
    const std::vector<osm::RailwayEntry>& entries, const std::string& choice);

// Why the line failed, in the current language; call it on the thread that
// changes the language (the window's), not the worker's.
std::string FailureMessage(const LoadedLine& line);

// Reads the file at `path`; stops with kCancelled soon after `cancel` is set.
// An OSM file comes back as kChooseRailway, or kFailed when it holds no
// railway.
std::shared_ptr<LoadedLine> LoadLine(const std::string& path, const std::atomic<bool>& cancel);

// The railway of `entry` (every railway of the file without one) from what
// LoadLine read, as a line to show.
std::shared_ptr<LoadedLine> LoadRailway(const osm::RailwayData& railways,
                                        const std::optional<osm::RailwayEntry>& entry,
                                        const std::atomic<bool>& cancel);

}  // namespace tilor::map
