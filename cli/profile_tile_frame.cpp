/*
 * Gives one profile point as three JSON members in its tile's frame, worked out from the point and
 * its two neighbours alone.
 */
#include "cli/profile_tile_frame.h"

#include <optional>

#include "geodesy/tile_frame.h"

namespace tilor::cli {
namespace {

std::optional<geodesy::TileFramePoint> FrameAt(const geodesy::LatLon& point,
                                               const TileFrameNeighbours& around) {
  return geodesy::TileFrameOf(around.previous, point, around.next);
}

}  // namespace

std::vector<JsonMember> TileFrameJson(const geodesy::LatLon& point,
                                      const TileFrameNeighbours& around) {
  const std::optional<geodesy::TileFramePoint> frame = FrameAt(point, around);
  // The three keys stay even without a frame, so each point has the same members.
  if (!frame) return {{"east", kJsonNull}, {"north", kJsonNull}, {"heading", kJsonNull}};
  // A position can be known without a heading, which then becomes null by itself.
  return {{"east", JsonNumber(frame->tile.east)},
          {"north", JsonNumber(frame->tile.north)},
          {"heading", frame->heading ? JsonNumber(*frame->heading) : std::string(kJsonNull)}};
}

}  // namespace tilor::cli
