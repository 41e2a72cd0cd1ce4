#pragma once
// Hill shading of one map tile: the light of the sun from the north-west,
// 45° above the horizon, on the ground as the elevation files give it, by
// Lambert's law: each cell's grey is 255 times the cosine between the ground's
// normal (heights stretched twice, as maps' hill shading does) and the
// direction of the sun, so flat ground has the grey of
// sin 45° and slopes turned to the light are lighter, those turned away
// darker, by about as much for equal steepness. The grey lies over the map
// at a fixed opacity, flat ground included, so that both sides of a valley
// stand apart from the flat whatever the map's colour under them (lightening
// alone would vanish on a pale map). A void (a place inside an elevation
// file that holds no height there) is hatched in a colour no shading has; a
// place outside every file is left clear.
//
// Notation: a tile is cut into `cells` x `cells` square cells; heights are
// taken at the cells' centres and at one ring of cells beyond the tile, so
// that every cell, those at the edge too, has the neighbours its slope needs.

#include <QImage>
#include <optional>
#include <span>
#include <vector>

#include "map/view/web_mercator.h"

namespace tilor::map {

// Cells per side of a tile's shading: a cell of 2 px, finer than the
// elevation models at the zooms where relief shows most.
inline constexpr int kReliefCells = 128;

// The positions to take heights at: (cells + 2)^2 of them, rows from north
// to south, west to east within a row; the first and last row and column lie
// beyond the tile.
std::vector<geodesy::LatLon> ReliefSamplePositions(const MapTile& tile, int cells);

// The opacity of the shading over the map (of 255).
inline constexpr int kReliefOpacity = 130;
// The hatch of voids: stripes of this colour (premultiplied) every
// kReliefVoidPeriod cells, diagonally, on a paler tint of it.
inline constexpr QRgb kReliefVoidStripe = qRgba(150, 0, 120, 200);
inline constexpr QRgb kReliefVoidGround = qRgba(45, 0, 36, 60);
inline constexpr int kReliefVoidPeriod = 4;

// The shading, cells x cells pixels (premultiplied ARGB), from the heights at
// ReliefSamplePositions (nothing where no file holds a height) and whether
// each of those places is a void (`voids` empty: none is). A cell whose
// neighbour lacks a height takes its slope from the side that has one.
QImage ShadeRelief(const MapTile& tile, int cells, std::span<const std::optional<double>> heights,
                   std::span<const bool> voids = {});

}  // namespace tilor::map
