/*
 * Splits the points into runs on one parallel with growing longitude, transforms a lattice of them
 * in one batch, then either interpolates the rest of each stretch or queues it for a second batch.
 * xs and ys are input and output at once: a point holds degrees until a batch or the interpolation
 * overwrites it.
 */
#include "imagery/row_transform.h"

#include <cmath>
#include <vector>

namespace tilor::imagery {
namespace {

// A stretch between two exact points of a run, and its exact middle.
struct Stretch {
  size_t a;
  size_t b;
  size_t middle;
};

// Transforms the points `which` in one call.
void Exactly(OGRCoordinateTransformationH transform, const std::vector<size_t>& which,
             std::span<double> xs, std::span<double> ys, std::span<int> ok) {
  if (which.empty()) return;
  std::vector<double> x(which.size());
  std::vector<double> y(which.size());
  std::vector<int> good(which.size(), 1);
  for (size_t j = 0; j < which.size(); ++j) {
    x[j] = xs[which[j]];
    y[j] = ys[which[j]];
  }
  OCTTransformEx(transform, static_cast<int>(which.size()), x.data(), y.data(), nullptr,
                 good.data());
  for (size_t j = 0; j < which.size(); ++j) {
    xs[which[j]] = x[j];
    ys[which[j]] = y[j];
    ok[which[j]] = good[j];
  }
}

}  // namespace

void TransformAlongRows(OGRCoordinateTransformationH transform, double tolerance,
                        std::span<double> xs, std::span<double> ys, std::span<int> ok) {
  const size_t n = xs.size();
  // The first batch overwrites xs at the very points whose longitudes the interpolation needs,
  // hence this copy.
  const std::vector<double> longitudes(xs.begin(), xs.end());
  std::vector<size_t> exact;
  std::vector<Stretch> stretches;
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && ys[end] == ys[start] && xs[end] > xs[end - 1]) ++end;
    // [start, end): one parallel, longitudes increasing.
    size_t previous = start;
    exact.push_back(start);
    // A run of 101 points starting at 0 gives the ends 0, 64 and 100 with middles 32 and 82. The
    // last stretch is cut short so that the run's final point is exact, and a run of one point
    // skips the loop.
    for (size_t k = start + kRowLatticeStep; k < end - 1 + kRowLatticeStep; k += kRowLatticeStep) {
      const size_t next = std::min(k, end - 1);
      if (next == previous) break;
      exact.push_back(next);
      if (next - previous >= 2) {
        stretches.push_back({previous, next, (previous + next) / 2});
        exact.push_back(stretches.back().middle);
      }
      previous = next;
    }
    start = end;
  }
  Exactly(transform, exact, xs, ys, ok);
  std::vector<size_t> again;
  for (const Stretch& s : stretches) {
    const double lonA = longitudes[s.a];
    const double span = longitudes[s.b] - lonA;
    const auto between = [&](size_t k, double& x, double& y) {
      // The span is above zero, as longitudes strictly increase within a run.
      const double t = (longitudes[k] - lonA) / span;
      x = xs[s.a] + t * (xs[s.b] - xs[s.a]);
      y = ys[s.a] + t * (ys[s.b] - ys[s.a]);
    };
    double mx = 0;
    double my = 0;
    between(s.middle, mx, my);
    const bool linear = ok[s.a] && ok[s.b] && ok[s.middle] &&
                        std::hypot(mx - xs[s.middle], my - ys[s.middle]) <= tolerance;
    for (size_t k = s.a + 1; k < s.b; ++k) {
      if (k == s.middle) continue;
      if (linear) {
        // ok[k] is not written here, so an interpolated point keeps the value the caller passed
        // in.
        between(k, xs[k], ys[k]);
      } else {
        again.push_back(k);
      }
    }
  }
  // The points left still hold their longitude and latitude.
  Exactly(transform, again, xs, ys, ok);
}

}  // namespace tilor::imagery
