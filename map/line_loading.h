#pragma once
// Reading a line file for the map window, meant for a worker thread: the
// lines and areas to draw and their coverage, from which the tiles follow for
// any margin without reading the file again.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "map/line_drawing.h"
#include "map/web_mercator.h"
#include "tracks/shape_collection.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_read_error.h"

namespace tilor::map {

struct LoadedLine {
  enum class Outcome { kRead, kFailed, kCancelled };
  Outcome outcome = Outcome::kRead;
  std::optional<tracks::TrackReadError> readError;  // when the file could not be read
  std::string error;                                // any other failure's message, when failed
  tracks::ShapeCollection shapes;
  tracks::TileCoverage coverage;
  // The lines and areas' rings prepared for drawing, and the box around
  // them (nothing without points).
  std::shared_ptr<const LineDrawing> drawing;
  std::optional<std::pair<geodesy::LatLon, geodesy::LatLon>> southWestNorthEast;
  double lengthMetres = 0;  // of every line and every ring of an area
  std::size_t pointCount = 0;
};

// Why the line failed, in the current language; call it on the thread that
// changes the language (the window's), not the worker's.
std::string FailureMessage(const LoadedLine& line);

// Reads the file at `path`; stops with kCancelled soon after `cancel` is set.
std::shared_ptr<LoadedLine> LoadLine(const std::string& path, const std::atomic<bool>& cancel);

}  // namespace tilor::map
