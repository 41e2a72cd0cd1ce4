#pragma once
// One writer for every file of tiles that Tilor saves, whatever the format and
// the front end: the format, the dataset name and the tiles go in, the file
// comes out. One tile gives the file of the window's Save buttons; several
// tiles give one file of a route (see route_export.h).

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "export/route_export.h"

namespace tilor::exports {

enum class FileFormat { Gpx, Kml };

// The destination that names standard output on a command line.
inline constexpr std::string_view kStandardOutputName = "-";

struct TileFile {
  FileFormat format = FileFormat::Gpx;
  std::string datasetName;
  std::vector<RouteTile> tiles;  // at least one
};

// Writes `file` to `path` as WriteFileSafely does: a complete file or, on
// failure, the old one untouched and FileCreateError.
void WriteTileFile(const TileFile& file, const std::string& path);

// Writes the bytes of `file` to `out` (standard output); a failed write
// throws FileCreateError for kStandardOutputName.
void WriteTileFile(const TileFile& file, std::ostream& out);

// The file of a route whose tiles arrive one at a time from `next`, written
// as they arrive, so that memory does not grow with the route; the bytes of
// WriteTileFile for the same tiles (when there are several). An exception
// thrown by `next` abandons the file: a target at `path` stays as it was.
void WriteRouteFile(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                    const std::string& path);
void WriteRouteFile(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                    std::ostream& out);

}  // namespace tilor::exports
