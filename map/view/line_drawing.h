#pragma once
// Lines prepared for drawing on the slippy map, however many points they
// have. Plain C++, no Qt.
//
// Each line is kept once as Web Mercator positions in fixed point (8 bytes a
// point), and, for the zoom levels at which it can be drawn with fewer
// points, a simplified copy in which consecutive points lie at least
// kSimplifyPixels apart at that zoom. Every copy is cut into runs of at most
// kRunPoints points with their bounding boxes, so that a view draws only the
// runs it shows. All of it is built once, on the thread that reads the line;
// drawing then costs the points on screen, not the points in the file.
//
// Notation: "fixed" coordinates count 1/kFixedPerPixel of a world pixel at
// kMaxZoom from the world map's north-west corner (see web_mercator.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/view/web_mercator.h"

namespace tilor::map {

struct FixedPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// 1/8 px at the closest zoom; the world is 2^30 fixed units wide, the world
// pixels of zoom kFixedZoom.
inline constexpr int kFixedPerPixel = 8;
inline constexpr int kFixedZoom = kMaxZoom + 3;
// The distance (px at the zoom drawn) below which a point is left out.
inline constexpr double kSimplifyPixels = 0.75;
inline constexpr std::size_t kRunPoints = 256;

FixedPoint FixedFromLatLon(const geodesy::LatLon& position);
geodesy::LatLon LatLonFromFixed(const FixedPoint& point);

// A stretch of one line: its points (the first repeats the last of the run
// before it, so runs join) and their bounding box.
struct LineRun {
  std::size_t begin = 0;  // index of the first point in LineLevel::points
  std::size_t end = 0;    // one past the last
  FixedPoint min;
  FixedPoint max;
};

// All lines at one level of detail.
struct LineLevel {
  std::vector<FixedPoint> points;
  std::vector<LineRun> runs;
};

class LineDrawing {
 public:
  // Adds one line, or with `closed` a ring that ends where it starts; a
  // line of one point is drawn as a dot. `toLatLon` turns an element of
  // `points` into a geodesy::LatLon.
  template <typename Points, typename ToLatLon>
  void AddLine(const Points& points, ToLatLon toLatLon, bool closed = false) {
    StartLine();
    for (const auto& point : points) AddPoint(FixedFromLatLon(toLatLon(point)));
    if (closed && !points.empty()) AddPoint(FixedFromLatLon(toLatLon(*points.begin())));
  }
  void AddLine(const std::vector<geodesy::LatLon>& line);
  // Builds the simplified levels; call once, after the last AddLine.
  void Finish();

  // The points read, over all lines.
  std::size_t PointCount() const { return full_.points.size(); }
  // The level to draw at `zoom` (kMinZoom..kMaxZoom).
  const LineLevel& LevelFor(int zoom) const;
  // Bytes held, for the measures of memory.
  std::size_t Bytes() const;

 private:
  void StartLine();
  void AddPoint(const FixedPoint& point);

  LineLevel full_;
  std::vector<std::size_t> lineStarts_;  // index in full_.points of each line's first point
  // levels_[zoom - kMinZoom]: a simplified level, or nullptr where the next
  // closer level (or the full one) serves.
  std::vector<std::unique_ptr<LineLevel>> levels_;
};

}  // namespace tilor::map
