/*
 * Turns a fractional raster position into the posts and weights that an interpolation sums, and
 * converts resampling choices to and from text. KernelAt splits the position into a whole post and
 * a fraction, and for cubic takes the weights from CubicWeight. Both name functions read one
 * table, so a written name parses back to the same value.
 */
#include "terrain/resampling.h"

#include <array>
#include <cmath>
#include <utility>

namespace tilor::terrain {
namespace {

// Cubic convolution's free parameter; -0.5 reproduces a plane exactly.
constexpr double kCubicA = -0.5;

constexpr std::array<std::pair<Resampling, std::string_view>, 3> kNames = {{
    {Resampling::kNearest, "nearest"},
    {Resampling::kBilinear, "bilinear"},
    {Resampling::kCubic, "cubic"},
}};

}  // namespace

std::string_view ResamplingName(Resampling resampling) {
  for (const auto& [value, name] : kNames) {
    if (value == resampling) return name;
  }
  return {};
}

std::optional<Resampling> ParseResampling(std::string_view name) {
  for (const auto& [value, known] : kNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

double CubicWeight(double t) {
  t = std::abs(t);
  if (t < 1) return ((kCubicA + 2) * t - (kCubicA + 3)) * t * t + 1;
  if (t < 2) return ((kCubicA * t - 5 * kCubicA) * t + 8 * kCubicA) * t - 4 * kCubicA;
  return 0;
}

ResamplingKernel KernelAt(double column, double row, Resampling resampling) {
  // Offsets from the post west and north of the point.
  const double u = column - 0.5;
  const double v = row - 0.5;
  ResamplingKernel kernel;
  // Floor, not truncation, keeps the fraction in [0, 1) left of the first post: column 0.25 gives
  // u = -0.25, c0 = -1 and fx = 0.75.
  kernel.c0 = static_cast<int>(std::floor(u));
  kernel.r0 = static_cast<int>(std::floor(v));
  const double fx = u - kernel.c0;
  const double fy = v - kernel.r0;
  if (resampling == Resampling::kCubic) {
    kernel.first = -1;
    kernel.taps = 4;
    for (int k = 0; k < 4; ++k) {
      // Halfway between posts (fx = 0.5) the four weights are -0.0625, 0.5625, 0.5625 and -0.0625,
      // which sum to 1.
      kernel.wx[static_cast<size_t>(k)] = CubicWeight(fx - (k - 1));
      kernel.wy[static_cast<size_t>(k)] = CubicWeight(fy - (k - 1));
    }
  } else {
    kernel.wx = {1 - fx, fx, 0, 0};
    kernel.wy = {1 - fy, fy, 0, 0};
  }
  return kernel;
}

}  // namespace tilor::terrain
