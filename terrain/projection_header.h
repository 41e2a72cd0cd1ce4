#pragma once
// GeoTIFFs in the tile grid's projection, their header made once per shape of
// file. GDAL spells the projection out into GeoTIFF keys for every file it
// writes (some 25 ms a file in PROJ's database: four times the rest of a
// terrain tile's file), though the keys are the same for every tile. So a
// file with the projection is made once per shape, and each tile's file is
// that file's header with the tile's own tie point and pieces: the very bytes
// GDAL writes (WithHeaderOf checks that nothing else differs).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tilor::terrain {

// The file GDAL writes with the projection, from `plain`, the same tile's
// file as GDAL writes it without. `shape` names what fixes the header (size,
// bands, pixel, options); `model` makes a file of that shape with the
// projection, once per shape. Nothing when the header cannot be reused: the
// caller has GDAL write the file in full.
std::optional<std::string> WithProjectionHeader(std::string_view plain, const std::string& shape,
                                                const std::function<std::string()>& model);

}  // namespace tilor::terrain
