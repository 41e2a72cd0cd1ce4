#pragma once
// Hill shading of one map tile: the light of the sun from the north-west,
// 45° above the horizon, on the ground as the elevation files give it. Flat
// ground is left clear; a slope turned to the light is lightened and one
// turned away darkened, more the steeper it is, so the shading lies over a
// map without hiding it (or over the plain background, where it alone shows
// the terrain).
//
// Notation: a tile is cut into `cells` x `cells` square cells; heights are
// taken at the cells' centres and at one ring of cells beyond the tile, so
// that every cell, those at the edge too, has the neighbours its slope needs.

#include <QImage>
#include <optional>
#include <span>
#include <vector>

#include "map/web_mercator.h"

namespace tilor::map {

// Cells per side of a tile's shading: a cell of 2 px, finer than the
// elevation models at the zooms where relief shows most.
inline constexpr int kReliefCells = 128;

// The positions to take heights at: (cells + 2)^2 of them, rows from north
// to south, west to east within a row; the first and last row and column lie
// beyond the tile.
std::vector<geodesy::LatLon> ReliefSamplePositions(const MapTile& tile, int cells);

// The shading, cells x cells pixels (premultiplied ARGB), from the heights at
// ReliefSamplePositions (nothing where no file holds a height). A cell whose
// neighbours lack a height is left clear.
QImage ShadeRelief(const MapTile& tile, int cells, std::span<const std::optional<double>> heights);

}  // namespace tilor::map
