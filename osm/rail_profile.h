#pragma once
// The figures along a railway line that a route builder lays track by: every
// `step` metres the chainage, position, world tile, curve radius, height and
// gradient; and the stations beside the line with their chainage.
//
// Radius: from the curvature over a base of kRadiusBase around a point (the
// turn between the stretches half a base behind and ahead, over the distance
// between them: on the nodes of a circle, the circle's own), averaged over
// kRadiusSmoothing so that a single kinked node does not show as a sharp
// curve. Beyond kStraightRadius the line counts as straight.
//
// Height: the ground's, except on a bridge or in a tunnel, where the track is
// not on the ground: there it runs straight from the ground height at one end
// of the structure to that at the other. Gradient: the rise over `gradeBase`
// metres centred on the point (shorter at the line's ends), in per mille.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "osm/height_source.h"
#include "osm/rail_line.h"
#include "osm/railway_data.h"

namespace tilor::osm {

inline constexpr double kRadiusBase = 50;         // m between the circle's outer points
inline constexpr double kRadiusSmoothing = 50;    // m over which curvature is averaged
inline constexpr double kStraightRadius = 5'000;  // m
inline constexpr double kStationReach = 300;      // m from the line that a station may lie
inline constexpr double kDefaultStep = 25;        // m
inline constexpr double kDefaultGradeBase = 100;  // m

struct ProfileOptions {
  double step = kDefaultStep;            // m, > 0
  double gradeBase = kDefaultGradeBase;  // m, > 0
};

struct ProfilePoint {
  double chainage = 0;  // m from the line's start
  geodesy::LatLon point;
  std::optional<geodesy::TileNumbers> tile;  // none outside the world's tiles
  std::optional<double> radius;              // m; none: straight
  std::optional<double> height;              // m; none without heights
  std::optional<double> gradient;            // per mille, rising positive
  Structure structure = Structure::kGround;
};

struct ProfileStation {
  Station station;
  double chainage = 0;  // m of the line's point nearest to it
  double distance = 0;  // m from the line
  std::optional<geodesy::TileNumbers> tile;
};

struct RailProfile {
  std::vector<ProfilePoint> points;      // the last one at the line's end
  std::vector<ProfileStation> stations;  // by chainage
};

// The points of a profile one at a time, from the line's start to its end.
// A point needs only the stretch of line around it, so that producing them
// costs no memory beyond the line's own, however many a long line and a
// short step make; the command line writes each as it comes.
class ProfileRows {
 public:
  // `line` and `heights` (may be null: no heights, no gradients) must outlive
  // the rows.
  ProfileRows(const RailLine& line, const HeightSource* heights, const ProfileOptions& options);
  ~ProfileRows();
  ProfileRows(const ProfileRows&) = delete;
  ProfileRows& operator=(const ProfileRows&) = delete;

  // How many points the profile has in all (none for a line of one point).
  size_t Count() const;
  // The next point, or nothing after the last.
  std::optional<ProfilePoint> Next();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The profile of `line` at once; `heights` may be null (no heights, no
// gradients).
RailProfile ComputeProfile(const RailLine& line, const std::vector<Station>& stations,
                           const HeightSource* heights, const ProfileOptions& options);

// The stations within kStationReach of `line`, by chainage.
std::vector<ProfileStation> StationsBeside(const RailLine& line,
                                           const std::vector<Station>& stations);

// The world tile of a point, or none where the tile grid does not reach.
std::optional<geodesy::TileNumbers> TileOf(geodesy::LatLon point);

}  // namespace tilor::osm
