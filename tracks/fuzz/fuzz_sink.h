#pragma once
// The sink of the reader fuzzers: writes down what it is given and stops the
// run when a reader hands on a position outside -90..90, -180..180.

#include <cstdlib>
#include <cstring>
#include <string>

#include "geodesy/lat_lon_limits.h"
#include "tracks/shape_sink.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {

class FuzzSink : public ShapeSink {
 public:
  void BeginLine() override { calls_ += 'L'; }
  void BeginArea() override { calls_ += 'A'; }
  void BeginRing() override { calls_ += 'R'; }
  void AddPoint(geodesy::LatLon point) override {
    if (!geodesy::IsValidLatLon(point)) std::abort();
    char bytes[sizeof point];
    std::memcpy(bytes, &point, sizeof point);
    calls_.append(bytes, sizeof bytes);
  }
  void EndShape() override { calls_ += 'E'; }

  // Every call so far, points as their bytes.
  const std::string& Calls() const { return calls_; }

 private:
  std::string calls_;
};

}  // namespace tilor::tracks
