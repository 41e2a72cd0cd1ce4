#pragma once
// Lines and areas kept in memory, for drawing them or writing them back out,
// and a sink that hands every call on to two others.

#include <string>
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
  void Name(std::string_view name, NameOf of) override;

  const std::vector<Shape>& Shapes() const { return shapes_; }
  // The name of the first named line or area, else the file's own name;
  // empty when the file names neither.
  const std::string& Name() const { return shapeName_.empty() ? fileName_ : shapeName_; }

 private:
  std::vector<Shape> shapes_;
  std::string shapeName_;
  std::string fileName_;
};

class ShapeFanOut : public ShapeSink {
 public:
  ShapeFanOut(ShapeSink& first, ShapeSink& second) : first_(first), second_(second) {}
  void BeginLine() override;
  void BeginArea() override;
  void BeginRing() override;
  void AddPoint(geodesy::LatLon point) override;
  void EndShape() override;
  void Name(std::string_view name, NameOf of) override;

 private:
  ShapeSink& first_;
  ShapeSink& second_;
};

}  // namespace tilor::tracks
