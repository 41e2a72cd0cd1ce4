#pragma once
// GeoJSON (RFC 7946). Lines: LineString, MultiLineString; areas: Polygon and
// MultiPolygon (first ring outer, further rings holes); found inside Feature,
// FeatureCollection and GeometryCollection. Point and MultiPoint are skipped.

#include <string>
#include <string_view>

#include "tracks/shape_sink.h"

namespace tilor::tracks {

// The UTF-8 byte order mark, which may start a file of any kind read; here
// it is passed over.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Bytes a GeoJSON buffer should have spare beyond its content so that the
// parser can read it without a copy (ReadGeoJson appends them otherwise).
size_t GeoJsonPadding();

// Reads the GeoJSON text in `bytes`; throws TrackReadError naming `fileName`
// and the line for JSON that is not well-formed, an unknown type, a member
// missing or of the wrong kind, and a position that is not [lon, lat, ...]
// of valid degrees.
void ReadGeoJson(std::string bytes, const std::string& fileName, ShapeSink& sink);

}  // namespace tilor::tracks
