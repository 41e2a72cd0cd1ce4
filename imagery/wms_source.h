#pragma once
// Pixels from a WMS server (version 1.1.1, GetMap in EPSG:4326): the server
// draws any box, so Tilor asks for blocks of a fixed grid of latitude and
// longitude, whose pixel size halves from level to level, as a tile server's
// zoom does. Neighbouring tiles then ask for the same blocks, which the cache
// answers, and only the blocks a tile needs are asked for.

#include <string>
#include <vector>

#include "imagery/xyz_layer.h"

namespace tilor::imagery {

// Pixels a side of a block asked for.
inline constexpr int kWmsBlockSize = 512;

// The coarsest level whose pixels are no larger than `pointSpacing` metres
// north-south (and so east-west, where a degree is shorter), at most
// kMaxXyzZoom.
int WmsLevelForSpacing(double pointSpacing);

// The blocks of layer `layer` of the server at `address` (its GetMap
// address, with or without a query) at `level`.
TileScheme WmsScheme(const std::string& address, const std::string& layer, int level);

// The address of the server's capabilities.
std::string WmsCapabilitiesUrl(const std::string& address);

struct WmsLayer {
  std::string name;
  std::string title;
};
// The named layers of a capabilities document, in its order; nothing for a
// document that is not one.
std::vector<WmsLayer> ParseWmsLayers(const std::string& capabilities);

}  // namespace tilor::imagery
