#pragma once
// How a height between the posts of an elevation model is found.

#include <array>
#include <optional>
#include <string_view>

namespace tilor::terrain {

enum class Resampling {
  kNearest,   // the post nearest to the point
  kBilinear,  // the four posts around it, weighted by distance along each axis
  kCubic,     // the sixteen posts around it, cubic convolution (a = -0.5)
};

// "nearest", "bilinear", "cubic".
std::string_view ResamplingName(Resampling resampling);

// The resampling named by `name` (as ResamplingName writes it); nothing for
// any other text.
std::optional<Resampling> ParseResampling(std::string_view name);

// The cubic convolution weight (a = -0.5) of a post `t` posts away.
double CubicWeight(double t);

// The posts a bilinear or cubic resampling weighs around a point: posts
// (c0 + first + a, r0 + first + b) for a, b in [0, taps), each weighted
// wx[a] * wy[b]. Heights and colours share it; each caller decides what a
// post without a value means.
struct ResamplingKernel {
  int c0 = 0;     // the post west of the point
  int r0 = 0;     // the post north of the point
  int first = 0;  // the kernel's first post, relative to (c0, r0)
  int taps = 2;   // posts along each axis
  std::array<double, 4> wx{};
  std::array<double, 4> wy{};
};

// The kernel of `resampling` (bilinear or cubic) at the continuous position
// (column, row), post (c, r) being centred at (c + 0.5, r + 0.5).
ResamplingKernel KernelAt(double column, double row, Resampling resampling);

}  // namespace tilor::terrain
