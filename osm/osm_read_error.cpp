/*
 * Builds the text of the exception that OSM readers throw.
 */
#include "osm/osm_read_error.h"

#include <utility>

#include "tracks/track_problem.h"

namespace tilor::osm {

// The base is initialised first, so `values` fills the message before it is moved.
OsmReadError::OsmReadError(const std::string& file, OsmProblem id, std::vector<std::string> values)
    : std::runtime_error(file + ": " + tracks::FillPlaceholders(EnglishPattern(id), values)),
      file_(file),
      id_(id),
      values_(std::move(values)) {}

}  // namespace tilor::osm
