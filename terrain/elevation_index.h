#pragma once
// The elevation files a user names, each with its extent on WGS84, so that a
// job opens only the files it needs. Building the index reads each file's
// header once (size, georeference, coordinate system) and closes it again.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/lat_lon_box.h"

namespace tilor::terrain {

struct ElevationFile {
  std::string path;
  geodesy::LatLonBox box;  // extent on WGS84, degrees
  double postSpacing = 0;  // metres between posts (north-south), the "finer" measure
  std::string crsWkt;      // the file's coordinate system
};

struct ElevationIndex {
  std::vector<ElevationFile> files;   // finest first; equal spacing in path order
  std::vector<std::string> warnings;  // one English sentence per file left out
  std::vector<std::string> leftOut;   // the paths those sentences name, in their order
};

// The files of `paths`: each is a file, or a folder searched recursively for
// the files elevation models come in (.hgt, .tif, .tiff, .asc, .img, .vrt, .dem,
// .dt0/.dt1/.dt2, .bil, .flt). A file that cannot be read, has no coordinate
// system, or whose extent cannot be placed on WGS84 is left out with a
// warning naming it; so is a path that does not exist.
ElevationIndex BuildElevationIndex(const std::vector<std::string>& paths);

// The same for rasters of any kind (aerial images, scanned maps): a folder
// contributes the files whose names `wanted` accepts.
using RasterFileFilter = bool (*)(const std::string& name);
ElevationIndex BuildRasterIndex(const std::vector<std::string>& paths, RasterFileFilter wanted);

// The extensions (lower case) of the files elevation models come in.
inline constexpr std::array<std::string_view, 13> kElevationExtensions = {
    ".hgt", ".tif", ".tiff", ".asc", ".img", ".vrt", ".dem",
    ".dt0", ".dt1", ".dt2",  ".bil", ".flt", ".gtx"};

// The text of a file name's extension that marks an elevation file inside a
// searched folder (lower case, such as ".hgt").
bool IsElevationFileName(const std::string& name);

}  // namespace tilor::terrain
