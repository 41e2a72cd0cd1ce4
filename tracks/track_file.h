#pragma once
// Reading a line file of any kind: the kind is told by its content (a zip
// archive is KMZ, '{' or '[' starts JSON, read as GeoJSON, '<' starts XML,
// whose root gpx or kml tells the rest), so a file whose name lies about it
// still reads. A byte order mark (UTF-8, or UTF-16 for XML) may come first.

#include <iosfwd>
#include <string>
#include <string_view>

#include "tracks/shape_sink.h"

namespace tilor::tracks {

enum class TrackFormat { kGpx, kKml, kKmz, kGeoJson, kEmpty, kUnknown };

// The kind of file `bytes` hold; XML that is neither GPX nor KML counts as KML,
// whose reader then names the root it found. kEmpty: nothing but blanks;
// kUnknown: none of the kinds read.
TrackFormat DetectTrackFormat(std::string_view bytes);

// Reads the file at `path` into `sink`: GPX and KML are parsed piece by piece
// as they are read from the file, GeoJSON and KMZ from the whole file. Throws
// TrackReadError naming `path` when the file cannot be read or is malformed;
// something that is no regular file (a pipe, a device) is refused without
// waiting for a writer.
void ReadTrackFile(const std::string& path, ShapeSink& sink);

// The same for the bytes of `in` (standard input), read to its end and named
// `name` in messages.
void ReadTrackStream(std::istream& in, const std::string& name, ShapeSink& sink);

// The same for bytes already in memory, named `fileName` in messages.
void ReadTrackBytes(std::string bytes, const std::string& fileName, ShapeSink& sink);

}  // namespace tilor::tracks
