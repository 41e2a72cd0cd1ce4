// Voids of a height grid: small ones filled from their border, large ones and
// ones with no border left, each counted.

#include "terrain/void_filling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tilor::terrain {
namespace {

HeightGrid Grid(int32_t n, float height) {
  return {n, 8, std::vector<float>(static_cast<size_t>(n) * static_cast<size_t>(n), height)};
}

TEST(VoidFillingTest, SmallVoidTakesTheHeightsAroundIt) {
  // A slope from 100 (west) to 190 (east) with a 2 x 2 void in the middle.
  HeightGrid grid = Grid(10, 0);
  for (int32_t row = 0; row < 10; ++row) {
    for (int32_t column = 0; column < 10; ++column) grid.At(row, column) = 100.0f + 10 * column;
  }
  for (int32_t row : {4, 5}) {
    for (int32_t column : {4, 5}) grid.At(row, column) = NAN;
  }
  const VoidCounts counts = FillSmallVoids(grid, 4);
  EXPECT_EQ(counts.filled, 4u);
  EXPECT_EQ(counts.left, 0u);
  for (int32_t row : {4, 5}) {
    // Between the heights west and east of the void, nearer the nearer side.
    EXPECT_GT(grid.At(row, 4), 130.0f);
    EXPECT_LT(grid.At(row, 4), grid.At(row, 5));
    EXPECT_LT(grid.At(row, 5), 160.0f);
  }
}

TEST(VoidFillingTest, LargeVoidsAndVoidsWithoutBorderAreLeft) {
  HeightGrid grid = Grid(10, 50);
  // Five samples in a row: larger than the limit of four.
  for (int32_t column = 2; column < 7; ++column) grid.At(3, column) = NAN;
  grid.At(8, 8) = NAN;  // one sample: filled
  const VoidCounts counts = FillSmallVoids(grid, 4);
  EXPECT_EQ(counts.filled, 1u);
  EXPECT_EQ(counts.left, 5u);
  EXPECT_TRUE(std::isnan(grid.At(3, 4)));
  EXPECT_EQ(grid.At(8, 8), 50.0f);

  HeightGrid empty = Grid(3, NAN);
  EXPECT_EQ(FillSmallVoids(empty, 100).left, 9u);
}

}  // namespace
}  // namespace tilor::terrain
