#pragma once
// How a height between the posts of an elevation model is found.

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

}  // namespace tilor::terrain
