#include "cli/profile_tile_frame.h"

#include <optional>

#include "cli/railway_options.h"
#include "geodesy/number_text.h"
#include "geodesy/tile_frame.h"

namespace tilor::cli {
namespace {

constexpr int kHeadingDecimals = 2;

std::optional<geodesy::TileFramePoint> FrameAt(const std::vector<osm::ProfilePoint>& points,
                                               std::size_t i) {
  const geodesy::LatLon* previous = i > 0 ? &points[i - 1].point : nullptr;
  const geodesy::LatLon* next = i + 1 < points.size() ? &points[i + 1].point : nullptr;
  return geodesy::TileFrameOf(previous, points[i].point, next);
}

}  // namespace

std::string TileFrameCsv(const std::vector<osm::ProfilePoint>& points, std::size_t i) {
  const std::optional<geodesy::TileFramePoint> frame = FrameAt(points, i);
  if (!frame) return ",,,";
  return ',' + geodesy::DistanceText(frame->tile.east) + ',' +
         geodesy::DistanceText(frame->tile.north) + ',' +
         (frame->heading ? FixedText(*frame->heading, kHeadingDecimals) : std::string());
}

std::vector<JsonMember> TileFrameJson(const std::vector<osm::ProfilePoint>& points, std::size_t i) {
  const std::optional<geodesy::TileFramePoint> frame = FrameAt(points, i);
  if (!frame) return {{"east", kJsonNull}, {"north", kJsonNull}, {"heading", kJsonNull}};
  return {{"east", JsonNumber(frame->tile.east)},
          {"north", JsonNumber(frame->tile.north)},
          {"heading", frame->heading ? JsonNumber(*frame->heading) : std::string(kJsonNull)}};
}

}  // namespace tilor::cli
