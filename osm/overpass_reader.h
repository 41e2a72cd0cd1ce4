#pragma once
// Reading the railways of the JSON that the Overpass API returns for a query
// ending in "out geom": nodes with lat/lon, ways with their node ids and a
// "geometry" list of {lat, lon}, relations with their members.
//
// A way without node ids (some queries leave them out) is joined to others by
// its points' coordinates, which Overpass writes identically for a shared node.
// A null in a way's geometry (a node cut off by a bounding box) leaves the way
// out, counted like a node missing from an extract.

#include <string>

#include "osm/osm_read_error.h"
#include "osm/railway_data.h"
#include "osm/railway_filter.h"

namespace tilor::osm {

// Throws OsmReadError naming `fileName` for text that is not JSON,
// JSON without "elements", an element of the wrong shape, or a railway way
// without geometry.
RailwayData ReadOverpassJson(std::string bytes, const std::string& fileName,
                             const RailwayFilter& filter);

// The node id that stands for a point without one: distinct for every point
// at OSM's precision of 1e-7 degrees, and far below any id a file uses.
int64_t CoordinateKey(geodesy::LatLon point);

}  // namespace tilor::osm
