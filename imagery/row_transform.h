#pragma once
// Points on parallels (a band of a tile's rows, as latitude and longitude)
// into a file's coordinate system, most of them interpolated: along a row of
// the tile grid the latitude is constant and the longitude grows linearly,
// and a file's projection is smooth there. A run of points on one parallel is
// transformed exactly every kRowLatticeStep points and in the middle of each
// stretch; the points between are interpolated where that middle lies within
// `tolerance` (file units) of the chord between the stretch's ends, else
// transformed exactly too. The exact points go to PROJ in one call, which
// costs a small part of one call per point.

#include <ogr_srs_api.h>

#include <cstddef>
#include <span>

namespace tilor::imagery {

inline constexpr size_t kRowLatticeStep = 64;

// xs, ys: longitudes and latitudes in, the file's coordinates out; ok[k] is
// cleared where PROJ cannot transform point k.
void TransformAlongRows(OGRCoordinateTransformationH transform, double tolerance,
                        std::span<double> xs, std::span<double> ys, std::span<int> ok);

}  // namespace tilor::imagery
