#pragma once
// The KML file inside a KMZ archive (a zip file).

#include <string>

namespace tilor::tracks {

struct KmzEntry {
  std::string name;   // path inside the archive, "doc.kml"
  std::string bytes;  // its uncompressed content
};

// The archive's doc.kml, or else its first entry ending in ".kml" (any case).
// Throws TrackReadError naming `fileName` when `archive` is not a readable zip,
// holds no KML file, or the KML file is larger than kMaxKmlBytes.
KmzEntry ExtractKml(const std::string& archive, const std::string& fileName);

// A bound on the uncompressed KML: a few bytes of zip can claim gigabytes.
inline constexpr size_t kMaxKmlBytes = size_t{1} << 30;

}  // namespace tilor::tracks
