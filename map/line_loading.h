#pragma once
// Reading a line file for the map window, meant for a worker thread: the
// lines and areas to draw and their coverage, from which the tiles follow for
// any margin without reading the file again.

#include <atomic>
#include <memory>
#include <string>

#include "tracks/shape_collection.h"
#include "tracks/tile_coverage.h"

namespace tilor::map {

struct LoadedLine {
  enum class Outcome { kRead, kFailed, kCancelled };
  Outcome outcome = Outcome::kRead;
  std::string error;  // the reader's message, when failed
  tracks::ShapeCollection shapes;
  tracks::TileCoverage coverage;
};

// Reads the file at `path`; stops with kCancelled soon after `cancel` is set.
std::shared_ptr<LoadedLine> LoadLine(const std::string& path, const std::atomic<bool>& cancel);

}  // namespace tilor::map
