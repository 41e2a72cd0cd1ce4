#pragma once
// Reading the railways of an OSM file (XML, PBF, and XML compressed with
// bzip2 or gzip) with libosmium, in two passes over the file: the first keeps
// the railway ways (their node ids and tags) and the train routes, the second
// only the locations of the nodes those ways need, found in a sorted table of
// their ids, and the stations. Memory grows with the railways kept, never with
// the nodes of the file; a national extract costs the railways' few megabytes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "osm/osm_read_error.h"
#include "osm/railway_data.h"
#include "osm/railway_filter.h"

namespace tilor::osm {

enum class OsmFormat { kPbf, kXml, kXmlBzip2, kXmlGzip, kOverpassJson, kUnknown };

// How many bytes of a file's start DetectOsmFormat needs to see.
inline constexpr size_t kOsmHeadSize = 4096;

// The kind of OSM data that starts with `head` (the file's first kOsmHeadSize
// bytes, or all of a shorter file), told by content so that a misnamed file
// still reads. JSON counts as Overpass JSON when it names "elements".
OsmFormat DetectOsmFormat(std::string_view head);

// How far a read has come: `done` of `total` bytes, the file's bytes counted
// once per pass (twice in all). Called from the reading thread, often.
using ReadProgress = std::function<void(uint64_t done, uint64_t total)>;

// Reads the railways of the file at `path`, of a format other than Overpass
// JSON. Throws OsmReadError naming `path` when the file cannot be
// opened or is not well-formed (truncated, corrupt, not OSM data at all);
// tracks::ReadCancelled at the next block read after `cancel` (when given) is set.
// `progress`, when given, hears of every block read and last of done == total.
RailwayData ReadOsmFile(const std::string& path, OsmFormat format, const RailwayFilter& filter,
                        const ReadProgress& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

}  // namespace tilor::osm
