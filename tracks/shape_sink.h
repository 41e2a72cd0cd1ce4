#pragma once
// What a reader of line files hands on: lines and areas as sequences of
// geographic points, one point at a time, so that a consumer may keep only
// what it needs (the tiles) instead of every point read.
//
// Calls for one line:  BeginLine, AddPoint..., EndShape.
// Calls for one area:  BeginArea, BeginRing, AddPoint..., [BeginRing, AddPoint...]..., EndShape;
//                      the first ring is the outer boundary, every further ring a hole.
// A name the file gives is handed on where it is read, between any calls: a
// line's or area's own (a GPX track or route, a KML placemark, a GeoJSON
// feature) or the whole file's (GPX metadata, a KML document, a GeoJSON
// collection). A consumer that needs no names ignores them.

#include <string_view>

#include "geodesy/lat_lon.h"

namespace tilor::tracks {

// What a name names.
enum class NameOf { kShape, kFile };

class ShapeSink {
 public:
  virtual ~ShapeSink() = default;
  virtual void BeginLine() = 0;
  virtual void BeginArea() = 0;
  virtual void BeginRing() = 0;
  virtual void AddPoint(geodesy::LatLon point) = 0;
  virtual void EndShape() = 0;
  // `name` as written in the file, blanks around it removed; never empty.
  virtual void Name(std::string_view /*name*/, NameOf /*of*/) {}
};

}  // namespace tilor::tracks
