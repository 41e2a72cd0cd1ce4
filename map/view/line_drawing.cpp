#include "map/view/line_drawing.h"

#include <algorithm>
#include <cmath>

namespace tilor::map {

namespace {

// A level is kept only when it saves at least this share of the points of
// the level closer in; otherwise that one is drawn, a little too detailed.
constexpr double kWorthKeeping = 0.75;

int32_t ToFixed(double worldPixels) {
  const double largest = WorldPixels(kFixedZoom) - 1;
  return static_cast<int32_t>(std::lround(std::clamp(worldPixels, 0.0, largest)));
}

// Cuts each line of `level` into runs of at most kRunPoints points.
void CutIntoRuns(LineLevel& level, const std::vector<std::size_t>& lineStarts) {
  for (std::size_t line = 0; line < lineStarts.size(); ++line) {
    const std::size_t first = lineStarts[line];
    const std::size_t last =
        line + 1 < lineStarts.size() ? lineStarts[line + 1] : level.points.size();
    for (std::size_t begin = first; begin < last;) {
      const std::size_t end = std::min(last, begin + kRunPoints);
      LineRun run{begin, end, level.points[begin], level.points[begin]};
      for (std::size_t i = begin; i < end; ++i) {
        run.min = {std::min(run.min.x, level.points[i].x), std::min(run.min.y, level.points[i].y)};
        run.max = {std::max(run.max.x, level.points[i].x), std::max(run.max.y, level.points[i].y)};
      }
      level.runs.push_back(run);
      // The next run starts at this run's last point, so the line stays whole.
      begin = end == last ? end : end - 1;
    }
  }
}

// `closer` with the points that lie less than `step` fixed units from the
// point kept before them left out; each line keeps its first and last point.
std::unique_ptr<LineLevel> Simplified(const LineLevel& closer,
                                      const std::vector<std::size_t>& closerStarts, double step,
                                      std::vector<std::size_t>& starts) {
  auto level = std::make_unique<LineLevel>();
  starts.clear();
  const double step2 = step * step;
  for (std::size_t line = 0; line < closerStarts.size(); ++line) {
    const std::size_t first = closerStarts[line];
    const std::size_t last =
        line + 1 < closerStarts.size() ? closerStarts[line + 1] : closer.points.size();
    starts.push_back(level->points.size());
    FixedPoint kept = closer.points[first];
    level->points.push_back(kept);
    for (std::size_t i = first + 1; i < last; ++i) {
      const FixedPoint& point = closer.points[i];
      const double dx = double(point.x) - kept.x;
      const double dy = double(point.y) - kept.y;
      if (dx * dx + dy * dy < step2 && i + 1 < last) continue;
      level->points.push_back(point);
      kept = point;
    }
  }
  level->points.shrink_to_fit();
  return level;
}

}  // namespace

FixedPoint FixedFromLatLon(const geodesy::LatLon& position) {
  const WorldPixel pixel = PixelFromLatLon(position, kFixedZoom);
  return {ToFixed(pixel.x), ToFixed(pixel.y)};
}

geodesy::LatLon LatLonFromFixed(const FixedPoint& point) {
  return LatLonFromPixel({double(point.x), double(point.y)}, kFixedZoom);
}

void LineDrawing::AddLine(const std::vector<geodesy::LatLon>& line) {
  AddLine(line, [](const geodesy::LatLon& position) { return position; });
}

void LineDrawing::StartLine() {
  lineStarts_.push_back(full_.points.size());
}

void LineDrawing::AddPoint(const FixedPoint& point) {
  full_.points.push_back(point);
}

void LineDrawing::Finish() {
  // Lines without points are dropped.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lineStarts_.size(); ++i) {
    const std::size_t next = i + 1 < lineStarts_.size() ? lineStarts_[i + 1] : full_.points.size();
    if (next > lineStarts_[i]) starts.push_back(lineStarts_[i]);
  }
  lineStarts_ = std::move(starts);
  full_.points.shrink_to_fit();
  full_.runs.clear();
  CutIntoRuns(full_, lineStarts_);

  levels_.clear();
  levels_.resize(kMaxZoom - kMinZoom + 1);
  // From the closest zoom out, each level simplified from the one closer in.
  const LineLevel* closer = &full_;
  std::vector<std::size_t> closerStarts = lineStarts_;
  for (int zoom = kMaxZoom; zoom >= kMinZoom; --zoom) {
    const double step = std::ldexp(kSimplifyPixels, kFixedZoom - zoom);
    std::vector<std::size_t> starts;
    std::unique_ptr<LineLevel> level = Simplified(*closer, closerStarts, step, starts);
    if (level->points.size() > kWorthKeeping * closer->points.size()) continue;
    CutIntoRuns(*level, starts);
    level->runs.shrink_to_fit();
    closer = level.get();
    closerStarts = std::move(starts);
    levels_[zoom - kMinZoom] = std::move(level);
  }
}

const LineLevel& LineDrawing::LevelFor(int zoom) const {
  // The simplified level of this zoom, else the nearest closer one.
  for (int z = std::clamp(zoom, kMinZoom, kMaxZoom); z <= kMaxZoom; ++z) {
    const std::size_t index = z - kMinZoom;
    if (index < levels_.size() && levels_[index]) return *levels_[index];
  }
  return full_;
}

std::size_t LineDrawing::Bytes() const {
  const auto bytes = [](const LineLevel& level) {
    return level.points.capacity() * sizeof(FixedPoint) + level.runs.capacity() * sizeof(LineRun);
  };
  std::size_t total = bytes(full_) + lineStarts_.capacity() * sizeof(std::size_t) +
                      levels_.capacity() * sizeof(levels_[0]);
  for (const auto& level : levels_) {
    if (level) total += bytes(*level);
  }
  return total;
}

}  // namespace tilor::map
