#pragma once
// Lines and areas kept in memory, for drawing them or writing them back out,
// and a sink that hands every call on to two others.

#include <vector>

#include "tracks/shape.h"
#include "tracks/shape_sink.h"

namespace tilor::tracks {

class ShapeCollection : public ShapeSink {
 public:
  void BeginLine() override;
  void BeginArea() override;
  void BeginRing() override;
  void AddPoint(geodesy::LatLon point) override;
  void EndShape() override {}

  const std::vector<Shape>& Shapes() const { return shapes_; }

 private:
  std::vector<Shape> shapes_;
};

class ShapeFanOut : public ShapeSink {
 public:
  ShapeFanOut(ShapeSink& first, ShapeSink& second) : first_(first), second_(second) {}
  void BeginLine() override;
  void BeginArea() override;
  void BeginRing() override;
  void AddPoint(geodesy::LatLon point) override;
  void EndShape() override;

 private:
  ShapeSink& first_;
  ShapeSink& second_;
};

}  // namespace tilor::tracks
