#pragma once
// KML 2.2 and KMZ. Lines: LineString, a LinearRing outside a Polygon, and
// gx:Track (its gx:coord points); areas: Polygon with its outer boundary and
// its inner boundaries as holes. They are found at any depth (Document,
// Folder, Placemark, MultiGeometry, gx:MultiTrack); points are skipped.

#include <string>

#include "tracks/shape_sink.h"

namespace tilor::tracks {

// Reads the KML document in `bytes`; throws TrackReadError naming `fileName`
// and the line for XML that is not well-formed, a root other than kml and
// coordinates that are not "lon,lat[,alt]" tuples of valid degrees.
void ReadKml(std::string bytes, const std::string& fileName, ShapeSink& sink);

// Reads the KML file inside the KMZ (zip) archive in `bytes`: doc.kml, or
// else the first file ending in .kml. Errors name "FILE (ENTRY)".
void ReadKmz(const std::string& bytes, const std::string& fileName, ShapeSink& sink);

}  // namespace tilor::tracks
