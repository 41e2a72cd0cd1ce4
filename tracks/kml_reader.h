#pragma once
// KML 2.2 and KMZ. Lines: LineString, a LinearRing outside a Polygon, and
// gx:Track (its gx:coord points); areas: Polygon with its outer boundary and
// its inner boundaries as holes. They are found at any depth (Document,
// Folder, Placemark, MultiGeometry, gx:MultiTrack); points are skipped.
// Points are handed to the sink as they are read; only the inner boundaries
// that come before a Polygon's outer boundary wait for it in memory.

#include <memory>
#include <string>
#include <string_view>

#include "tracks/shape_sink.h"
#include "tracks/xml_stream.h"

namespace tilor::tracks {

// The handler that turns a KML document fed to an XmlStream into lines and
// areas in `sink`; it throws TrackReadError naming `fileName` and the line for
// a root other than kml and coordinates that are not "lon,lat[,alt]" tuples
// of valid degrees.
std::unique_ptr<XmlHandler> MakeKmlHandler(const std::string& fileName, ShapeSink& sink);

// Reads the KML document in `bytes` the same way; XML that is not
// well-formed is a TrackReadError too.
void ReadKml(std::string_view bytes, const std::string& fileName, ShapeSink& sink);

// Reads the KML file inside the KMZ (zip) archive in `bytes`: doc.kml, or
// else the first file ending in .kml, unpacked piece by piece into the
// reader. Errors name "FILE (ENTRY)".
void ReadKmz(const std::string& bytes, const std::string& fileName, ShapeSink& sink);

}  // namespace tilor::tracks
