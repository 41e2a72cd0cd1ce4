#pragma once
// Heights on a square grid of samples, rows from north to south and, within
// a row, samples from west to east (the order of every output file). A void
// sample holds NaN in memory; the writers turn it into their no-data value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tilor::terrain {

// The no-data value of the float outputs (GeoTIFF, raw): no height on Earth
// is this low, and SRTM uses the same number for its voids.
inline constexpr float kNoDataHeight = -32768.0f;

// The heights a sample may have: the ocean's deepest point lies near -11,000 m
// and no summit reaches 9,000 m. A model's value beyond them (an infinity, a
// float's extreme used as a void marker, a resampling that overshoots
// around one) is no ground, and the sample is void.
inline constexpr double kLowestHeight = -12000;
inline constexpr double kHighestHeight = 9000;

// False for NaN and the infinities too.
inline bool IsPlausibleHeight(double height) {
  return height >= kLowestHeight && height <= kHighestHeight;
}

struct HeightGrid {
  int32_t samples = 0;         // per side
  double spacing = 0;          // metres between samples
  std::vector<float> heights;  // samples * samples, rows north to south

  float& At(int32_t row, int32_t column) {
    return heights[static_cast<size_t>(row) * static_cast<size_t>(samples) +
                   static_cast<size_t>(column)];
  }
  float At(int32_t row, int32_t column) const {
    return heights[static_cast<size_t>(row) * static_cast<size_t>(samples) +
                   static_cast<size_t>(column)];
  }
  static bool IsVoid(float height) { return std::isnan(height); }
};

}  // namespace tilor::terrain
