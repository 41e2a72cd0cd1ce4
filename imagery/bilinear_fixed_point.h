#pragma once
// Bilinear colours in integers, for the points of a photo where all four
// pixels lie inside the raster and hold colour (nearly all of them): the
// position is rounded to 1/2048 of a pixel and the weights are integers, so
// a colour costs a few multiplications instead of the general kernel's
// floating-point sums and divisions.
//
// Bound: the rounded position moves a colour by at most 255 / 4096 per axis,
// so by at most 1/8 in all, and every byte is within 1 of the exact bilinear
// value rounded (equal wherever that value lies more than 1/8 from a half).

#include <cstddef>
#include <cstdint>

#include "imagery/image_mosaic.h"

namespace tilor::imagery {

inline constexpr int kBilinearFractionBits = 11;

// As InterpolateRgba with kBilinear at (u, v) where that takes its fast
// path; false (rgba untouched) where a pixel lies outside or is empty, for
// the general kernel to decide. kAllOpaque: the caller knows that every
// pixel of the raster holds colour, and the alpha bytes are not looked at.
template <bool kAllOpaque = false>
inline bool BilinearFixedPoint(const uint8_t* raster, int width, int height, double u, double v,
                               uint8_t* rgba) {
  constexpr double kOne = 1 << kBilinearFractionBits;
  constexpr uint32_t kFraction = (1u << kBilinearFractionBits) - 1;
  constexpr uint32_t kHalf = 1u << (2 * kBilinearFractionBits - 1);
  // Positions from the first pixel's centre in 1/2048 pixel, rounded; the
  // upper checks keep the conversion defined and c0 + 1, r0 + 1 inside.
  const double x = (u - 0.5) * kOne + 0.5;
  const double y = (v - 0.5) * kOne + 0.5;
  if (!(x >= 0 && y >= 0 && x < (width - 1) * kOne && y < (height - 1) * kOne)) return false;
  const auto xi = static_cast<uint32_t>(x);
  const auto yi = static_cast<uint32_t>(y);
  const size_t c0 = xi >> kBilinearFractionBits;
  const size_t r0 = yi >> kBilinearFractionBits;
  const size_t stride = static_cast<size_t>(width) * kChannels;
  const uint8_t* p00 = raster + r0 * stride + c0 * kChannels;
  const uint8_t* p01 = p00 + kChannels;
  const uint8_t* p10 = p00 + stride;
  const uint8_t* p11 = p10 + kChannels;
  if (!kAllOpaque && ((p00[3] == 0) | (p01[3] == 0) | (p10[3] == 0) | (p11[3] == 0))) {
    return false;
  }
  const uint32_t fx = xi & kFraction;
  const uint32_t fy = yi & kFraction;
  const uint32_t gx = kFraction + 1 - fx;
  const uint32_t gy = kFraction + 1 - fy;
  for (size_t c = 0; c < 3; ++c) {
    const uint32_t top = p00[c] * gx + p01[c] * fx;
    const uint32_t bottom = p10[c] * gx + p11[c] * fx;
    rgba[c] = static_cast<uint8_t>((top * gy + bottom * fy + kHalf) >> (2 * kBilinearFractionBits));
  }
  rgba[3] = kOpaque;
  return true;
}

}  // namespace tilor::imagery
