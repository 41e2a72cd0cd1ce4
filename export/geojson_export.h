#pragma once
// The GeoJSON file (RFC 7946) of tiles with the lines, areas and points they
// were found for, for GIS programs to open as it is: one FeatureCollection,
// every feature with a "layer" property ("lines", "stations" or "tiles"):
//   lines and areas: LineString or Polygon, with "name";
//   stations:        Point, with "name" (and "chainage" in metres when known);
//   cells:           a 1-degree elevation cell as a Polygon, with "name" and
//                    "covered";
//   tiles:           the outline A, D, C, B, A as a Polygon, with "x", "z" and
//                    "name".
// Positions are [longitude, latitude]; polygon rings are closed and run
// counter-clockwise (holes clockwise), as RFC 7946 asks. The tiles are
// written as they arrive, so memory does not grow with their number.

#include <optional>
#include <string>
#include <vector>

#include "export/file_writer.h"
#include "export/line_export.h"
#include "export/route_export.h"
#include "tracks/shape.h"

namespace tilor::exports {

inline constexpr char kLinesLayer[] = "lines";
inline constexpr char kStationsLayer[] = "stations";
inline constexpr char kCellsLayer[] = "cells";
inline constexpr char kTilesLayer[] = "tiles";

// A named line or area.
struct NamedShape {
  std::string name;
  const tracks::Shape* shape = nullptr;
};

// A 1-degree cell of elevation files, from its south-west corner.
struct DegreeCell {
  std::string name;
  bool covered = false;  // the elevation files hold it
  int south = 0;
  int west = 0;
};

struct GeoJsonContent {
  std::string name;  // the collection's name
  std::vector<NamedShape> shapes;
  std::vector<NamedPoint> points;
  std::vector<std::optional<double>> chainages;  // beside `points`, or empty
  std::vector<DegreeCell> cells;
};

void WriteTilesGeoJson(ByteSink& sink, const GeoJsonContent& content, const RouteTileSource& next);

// The ring closed and turned to run counter-clockwise (`counterClockwise`)
// or clockwise, by its signed area in longitude and latitude.
std::vector<geodesy::LatLon> OrientedRing(std::vector<geodesy::LatLon> ring, bool counterClockwise);

}  // namespace tilor::exports
