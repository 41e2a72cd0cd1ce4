#pragma once
// Voids of a height grid: a small one (a few samples wide) is filled from
// the heights around it; a large one stays void, since a guess across it
// would be a made-up landscape.

#include <cstddef>

#include "terrain/height_grid.h"

namespace tilor::terrain {

// The largest void that is filled, in samples: at 8 m spacing a void of
// about 250 m x 250 m, some 8 x 8 posts of a 1" model.
inline constexpr size_t kMaxFilledVoidSamples = 1024;

struct VoidCounts {
  size_t filled = 0;  // samples filled
  size_t left = 0;    // samples left void
};

// Fills each 4-connected void of at most `maxFilled` samples with the
// inverse-distance-weighted mean of the heights bordering it; a void with no
// height around it, or a larger one, is left.
VoidCounts FillSmallVoids(HeightGrid& grid, size_t maxFilled = kMaxFilledVoidSamples);

}  // namespace tilor::terrain
