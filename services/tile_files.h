#pragma once
// Every file of tiles that Tilor saves, for every front end (the window's Save
// buttons, the map's Save tiles, the command line's export and cover), and the
// files of railway lines with their stations: the format, the names and the
// tiles or lines go in; the file comes out at a path or on an open stream. The
// front ends know no file layout.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/export_preparation.h"
#include "export/file_writer.h"
#include "export/geojson_export.h"
#include "export/line_export.h"
#include "export/route_export.h"
#include "geodesy/tile_numbers.h"
#include "tracks/shape.h"

namespace tilor::services {

enum class FileFormat { Gpx, Kml };

// The window's check before its Save buttons write a tile.
using exports::CalcIsExportable;
using exports::FileCreateError;
using exports::LineFile;
using exports::LineFileFormat;
using exports::NamedLine;
using exports::NamedPoint;
using exports::RouteTile;
using exports::RouteTileSource;

// The dataset name of a file that holds several tiles.
inline constexpr char kTilesDatasetName[] = "tiles";
// The destination that names standard output on a command line.
inline constexpr std::string_view kStandardOutputName = "-";

// Where a file goes: a path, replaced only once the new file is complete (an
// existing file stays as it was on any failure), or an open stream such as
// standard output, flushed and checked. A failure throws FileCreateError.
class FileTarget {
 public:
  static FileTarget Path(std::string path) { return FileTarget(std::move(path), nullptr); }
  static FileTarget Stream(std::ostream& out) {
    return FileTarget(std::string(kStandardOutputName), &out);
  }
  // A command line's file argument: kStandardOutputName names `out`.
  static FileTarget Argument(const std::string& argument, std::ostream& out) {
    return argument == kStandardOutputName ? Stream(out) : Path(argument);
  }

  const std::string& path() const { return path_; }
  std::ostream* stream() const { return stream_; }

 private:
  FileTarget(std::string path, std::ostream* stream) : path_(std::move(path)), stream_(stream) {}
  std::string path_;
  std::ostream* stream_;
};

// The file of one tile, as the window's Save buttons write it: its corners
// A to D under `datasetName`.
void WriteTileFile(FileFormat format, const std::string& datasetName, const RouteTile& tile,
                   const FileTarget& target);

// The file of a route whose tiles arrive one at a time from `next`, written as
// they arrive, so that memory does not grow with the route. An exception
// thrown by `next` abandons the file: a target path stays as it was.
void WriteRouteFile(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                    const FileTarget& target);

// The file of the tiles a line file covers, named kTilesDatasetName: GPX holds
// every tile's corners (one tile alone: the one-tile file), KML the lines and
// areas as a placemark named `shapesName` followed by every tile's corners and
// outline. Each tile is converted when it is written, so memory does not grow
// with the tiles; one that does not convert is left out. Returns the number of
// tiles written.
size_t WriteCoverageFile(FileFormat format, const std::string& shapesName,
                         const std::vector<tracks::Shape>& shapes,
                         const std::vector<geodesy::TileNumbers>& tiles, const FileTarget& target);

// The GeoJSON file of `tiles` (each converted as it is written; one that does
// not convert is left out) after the lines, areas and points of `content`.
// Returns the number of tiles written.
size_t WriteTilesGeoJsonFile(const exports::GeoJsonContent& content,
                             const std::vector<geodesy::TileNumbers>& tiles,
                             const FileTarget& target);

// The file of named lines and the named points beside them (a railway and its
// stations), in `format`, each line and point written as it is laid out.
void WriteLineFile(const LineFile& file, LineFileFormat format, const FileTarget& target);

}  // namespace tilor::services
