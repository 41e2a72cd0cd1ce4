/*
 * Turns the points of a railway profile into CSV text, one line at a time. The header and the rows
 * agree only by position: each helper must yield its full number of columns even when a value is
 * absent, or the later fields shift under the wrong headings. ProfileCsv joins the header and the
 * rows, handing each row its neighbouring points so that a heading can be worked out.
 */
#include "services/profile_csv.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "geodesy/number_text.h"
#include "geodesy/tile_frame.h"
#include "geodesy/tile_name.h"

namespace tilor::services {
namespace {

constexpr double kMetresPerKilometre = 1000;
constexpr int kKilometreDecimals = 3;
constexpr int kDegreeDecimals = 7;  // OSM's own precision
constexpr int kMetreDecimals = 1;
constexpr int kHeadingDecimals = 2;
constexpr char kStraight[] = "straight";

std::string TileText(const std::optional<geodesy::TileNumbers>& tile) {
  // Two commas make three empty fields: tile_x, tile_z and tile.
  if (!tile) return ",,";
  return std::to_string(tile->x) + ',' + std::to_string(tile->z) + ',' + geodesy::TileName(*tile);
}

std::string Optional(const std::optional<double>& value, int decimals) {
  return value ? FixedText(*value, decimals) : "";
}

// Quotes only text that would break the row. A name such as A "B", C becomes "A ""B"", C", with
// inner quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

std::string FixedText(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating null, so the end of the text comes from the returned pointer.
  return std::string(buffer, result.ptr);
}

const char* StructureText(osm::Structure structure) {
  switch (structure) {
    case osm::Structure::kBridge:
      return "bridge";
    case osm::Structure::kTunnel:
      return "tunnel";
    case osm::Structure::kGround:
      break;
  }
  return "";
}

std::string TileFrameCsv(const geodesy::LatLon& point, const ProfileNeighbours& around) {
  const std::optional<geodesy::TileFramePoint> frame =
      geodesy::TileFrameOf(around.previous, point, around.next);
  // The text starts with the comma that ends the station field, so three commas leave three empty
  // columns. A frame without a heading empties just the last one.
  if (!frame) return ",,,";
  return ',' + geodesy::DistanceText(frame->tile.east) + ',' +
         geodesy::DistanceText(frame->tile.north) + ',' +
         (frame->heading ? FixedText(*frame->heading, kHeadingDecimals) : std::string());
}

std::string ProfileCsvRows::Header() {
  return "chainage_km,lat,lon,tile_x,tile_z,tile,radius_m,height_m,gradient_permille,structure,"
         "station,east_m,north_m,heading_deg\n";
}

std::string ProfileCsvRows::Row(const osm::ProfilePoint& p, const ProfileNeighbours& around) const {
  // The station at the point: the first whose chainage lies within half a step.
  const auto first =
      std::lower_bound(stations_.begin(), stations_.end(), p.chainage - step_ / 2,
                       [](const osm::ProfileStation& s, double c) { return s.chainage < c; });
  const std::string station = first != stations_.end() && first->chainage <= p.chainage + step_ / 2
                                  ? first->station.name
                                  : std::string();
  // A point without a radius reads "straight", while a missing height or gradient leaves its field
  // empty.
  return FixedText(p.chainage / kMetresPerKilometre, kKilometreDecimals) + ',' +
         FixedText(p.point.lat, kDegreeDecimals) + ',' + FixedText(p.point.lon, kDegreeDecimals) +
         ',' + TileText(p.tile) + ',' + (p.radius ? FixedText(*p.radius, 0) : kStraight) + ',' +
         Optional(p.height, kMetreDecimals) + ',' + Optional(p.gradient, kMetreDecimals) + ',' +
         StructureText(p.structure) + ',' + CsvField(station) + TileFrameCsv(p.point, around) +
         '\n';
}

std::string ProfileCsv(const osm::RailProfile& profile, double step) {
  const ProfileCsvRows rows(profile.stations, step);
  std::string csv = ProfileCsvRows::Header();
  const std::vector<osm::ProfilePoint>& points = profile.points;
  for (size_t i = 0; i < points.size(); ++i) {
    // The pointers lead into the profile's own points, which stay unchanged throughout the loop.
    csv += rows.Row(points[i], {i > 0 ? &points[i - 1].point : nullptr,
                                i + 1 < points.size() ? &points[i + 1].point : nullptr});
  }
  return csv;
}

}  // namespace tilor::services
