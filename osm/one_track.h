#pragma once
// Keeping one track of a double line: a line that runs alongside a longer one
// for most of its length is the other track of the same railway.

#include <vector>

#include "osm/rail_line.h"

namespace tilor::osm {

// Two tracks closer than this (m) run alongside: track centres of a double
// line lie 4 to 6 m apart, further at stations and on old lines.
inline constexpr double kParallelDistance = 30;
// Share of a line's length that must run alongside a longer line.
inline constexpr double kParallelShare = 0.8;

// `lines` without those that run alongside a longer one, longest first.
std::vector<RailLine> KeepOneTrack(std::vector<RailLine> lines);

// The shortest distance (m) from `point` to the line through `points`.
double DistanceToPolyline(geodesy::LatLon point, const std::vector<geodesy::LatLon>& points,
                          size_t* segment, double* along);

}  // namespace tilor::osm
