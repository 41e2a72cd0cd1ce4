#pragma once
// The sink of the reader fuzzers: counts what it is given and stops the run
// when a reader hands on a position outside -90..90, -180..180.

#include <cstdlib>

#include "tracks/shape_sink.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {

class FuzzSink : public ShapeSink {
 public:
  void BeginLine() override { ++shapes_; }
  void BeginArea() override { ++shapes_; }
  void BeginRing() override {}
  void AddPoint(GeoPoint point) override {
    if (!IsValidPosition(point)) std::abort();
  }
  void EndShape() override {}

 private:
  unsigned long shapes_ = 0;
};

}  // namespace tilor::tracks
