#pragma once
// GPX 1.0 and 1.1: every track segment (trk/trkseg/trkpt) and every route
// (rte/rtept) is one line; waypoints are not part of a line and are skipped.
// Points are handed to the sink as their tags are read, so a track of any
// length is read in memory that does not grow with it.

#include <memory>
#include <string>
#include <string_view>

#include "tracks/shape_sink.h"
#include "tracks/xml_stream.h"

namespace tilor::tracks {

// The handler that turns a GPX document fed to an XmlStream into lines in
// `sink`; it throws TrackReadError naming `fileName` and the line for a root
// other than gpx, an unknown version, and a point without a valid lat and lon.
std::unique_ptr<XmlHandler> MakeGpxHandler(const std::string& fileName, ShapeSink& sink);

// Reads the GPX document in `bytes` the same way; XML that is not
// well-formed is a TrackReadError too.
void ReadGpx(std::string_view bytes, const std::string& fileName, ShapeSink& sink);

}  // namespace tilor::tracks
