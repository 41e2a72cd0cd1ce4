#pragma once
// GPX 1.0 and 1.1: every track segment (trk/trkseg/trkpt) and every route
// (rte/rtept) is one line; waypoints are not part of a line and are skipped.

#include <string>

#include "tracks/shape_sink.h"

namespace tilor::tracks {

// Reads the GPX document in `bytes`; throws TrackReadError naming `fileName`
// and the line for XML that is not well-formed, a root other than gpx, an
// unknown version, and a point without a valid lat and lon.
void ReadGpx(std::string bytes, const std::string& fileName, ShapeSink& sink);

}  // namespace tilor::tracks
