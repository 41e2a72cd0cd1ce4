#pragma once
// Elevation files are local data. Before GDAL opens one, its content is
// checked so that no elevation file reaches the network or reads a file that
// is no raster: a file that is an XML description of a data source must be
// a virtual raster (VRT) whose sources are plain local files (each checked in
// turn), with no raw band (which takes any file's bytes as heights) and no
// code to run. Rasters of any other kind are left to GDAL.
//
// Only the elevation files are checked: other parts of the program may open
// network sources through GDAL on purpose.

#include <optional>
#include <string>

namespace tilor::terrain {

// Why `path` is refused as an elevation file (an English sentence naming
// the source at fault), or nothing when GDAL may open it.
std::optional<std::string> ElevationSourceRefusal(const std::string& path);

// The name to give GDAL for a local path: a relative path that GDAL would
// take for a driver's connection string ("WMS:…") is made plainly a path.
std::string LocalGdalPath(const std::string& path);

}  // namespace tilor::terrain
