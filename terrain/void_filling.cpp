#include "terrain/void_filling.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace tilor::terrain {
namespace {

using Cell = std::pair<int32_t, int32_t>;  // row, column

constexpr std::array<Cell, 4> kNeighbours = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

// The 4-connected void around (row, column), marking each of its samples seen;
// `border` receives the samples with heights that touch it, once each.
std::vector<Cell> VoidAround(const HeightGrid& grid, Cell start, std::vector<char>& seen,
                             std::vector<Cell>& border) {
  const int32_t n = grid.samples;
  const auto slot = [n](Cell c) {
    return static_cast<size_t>(c.first) * static_cast<size_t>(n) + static_cast<size_t>(c.second);
  };
  std::vector<Cell> cells{start};
  seen[slot(start)] = 1;
  for (size_t k = 0; k < cells.size(); ++k) {
    for (const auto& [dr, dc] : kNeighbours) {
      const Cell next{cells[k].first + dr, cells[k].second + dc};
      if (next.first < 0 || next.second < 0 || next.first >= n || next.second >= n) continue;
      if (seen[slot(next)]) continue;
      seen[slot(next)] = 1;
      if (HeightGrid::IsVoid(grid.At(next.first, next.second))) {
        cells.push_back(next);
      } else {
        border.push_back(next);
      }
    }
  }
  // Border samples were marked seen only to list them once; they are no void.
  for (const Cell& c : border) seen[slot(c)] = 0;
  return cells;
}

}  // namespace

VoidCounts FillSmallVoids(HeightGrid& grid, size_t maxFilled) {
  VoidCounts counts;
  const int32_t n = grid.samples;
  std::vector<char> seen(grid.heights.size(), 0);
  for (int32_t row = 0; row < n; ++row) {
    for (int32_t column = 0; column < n; ++column) {
      const size_t slot =
          static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column);
      if (seen[slot] || !HeightGrid::IsVoid(grid.At(row, column))) continue;
      std::vector<Cell> border;
      const std::vector<Cell> cells = VoidAround(grid, {row, column}, seen, border);
      if (cells.size() > maxFilled || border.empty()) {
        counts.left += cells.size();
        continue;
      }
      // Inverse square distance: the nearest edge of the void counts most,
      // and a void between two levels slopes from one to the other.
      for (const Cell& c : cells) {
        double sum = 0;
        double weights = 0;
        for (const Cell& b : border) {
          const double dr = b.first - c.first;
          const double dc = b.second - c.second;
          const double w = 1 / (dr * dr + dc * dc);
          sum += w * grid.At(b.first, b.second);
          weights += w;
        }
        grid.At(c.first, c.second) = static_cast<float>(sum / weights);
      }
      counts.filled += cells.size();
    }
  }
  return counts;
}

}  // namespace tilor::terrain
