#pragma once
// A sink that hands every call on to another and stops the reading when asked
// to: a reader running in a worker thread checks the flag at every point, so a
// long file can be given up without waiting for its end.

#include <atomic>
#include <cstdint>
#include <stdexcept>

#include "tracks/shape_sink.h"

namespace tilor::tracks {

// Thrown out of the reader when the flag is set.
class ReadCancelled : public std::runtime_error {
 public:
  ReadCancelled() : std::runtime_error("reading cancelled") {}
};

class CancellableSink : public ShapeSink {
 public:
  CancellableSink(ShapeSink& next, const std::atomic<bool>& cancel)
      : next_(next), cancel_(cancel) {}
  void BeginLine() override { next_.BeginLine(); }
  void BeginArea() override { next_.BeginArea(); }
  void BeginRing() override { next_.BeginRing(); }
  void AddPoint(geodesy::LatLon point) override {
    if (cancel_.load(std::memory_order_relaxed)) throw ReadCancelled();
    next_.AddPoint(point);
  }
  void EndShape() override {
    if (cancel_.load(std::memory_order_relaxed)) throw ReadCancelled();
    next_.EndShape();
  }

 private:
  ShapeSink& next_;
  const std::atomic<bool>& cancel_;
};

}  // namespace tilor::tracks
