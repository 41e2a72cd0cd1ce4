#pragma once
// Files of lines with named points beside them (a railway and its stations),
// for other programs to show:
//   GPX:     the dataset name, a waypoint per point, a track per line (one
//            trkseg each);
//   KML:     one Folder with the dataset name: a Placemark with a LineString
//            per line, then a Point placemark per point;
//   GeoJSON: a FeatureCollection: a LineString feature per line, then a Point
//            feature per point, each with its "name".
// Coordinates as the other files write them: a point, never an exponent.

#include <string>
#include <vector>

#include "export/file_writer.h"
#include "geodesy/lat_lon.h"

namespace tilor::exports {

struct NamedLine {
  std::string name;
  std::vector<geodesy::LatLon> points;
};

struct NamedPoint {
  std::string name;
  geodesy::LatLon point;
};

struct LineFile {
  std::string datasetName;
  std::vector<NamedLine> lines;
  std::vector<NamedPoint> points;
};

enum class LineFileFormat { kGpx, kKml, kGeoJson };

void WriteLineFile(const LineFile& file, LineFileFormat format, ByteSink& sink);

}  // namespace tilor::exports
