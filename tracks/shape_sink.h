#pragma once
// What a reader of line files hands on: lines and areas as sequences of
// geographic points, one point at a time, so that a consumer may keep only
// what it needs (the tiles) instead of every point read.
//
// Calls for one line:  BeginLine, AddPoint..., EndShape.
// Calls for one area:  BeginArea, BeginRing, AddPoint..., [BeginRing, AddPoint...]..., EndShape;
//                      the first ring is the outer boundary, every further ring a hole.

#include "geodesy/lat_lon.h"

namespace tilor::tracks {

class ShapeSink {
 public:
  virtual ~ShapeSink() = default;
  virtual void BeginLine() = 0;
  virtual void BeginArea() = 0;
  virtual void BeginRing() = 0;
  virtual void AddPoint(geodesy::LatLon point) = 0;
  virtual void EndShape() = 0;
};

}  // namespace tilor::tracks
