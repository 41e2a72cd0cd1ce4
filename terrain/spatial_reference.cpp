/*
 * Wraps the creation, comparison and export of GDAL coordinate systems, and projects a raster's
 * outline onto WGS84. The systems made here and both ends of a transform get the traditional GIS
 * axis order, so x is longitude or easting throughout. ExtentOnWgs84 relies on that when it reads
 * longitudes from its x values and latitudes from its y values.
 */
#include "terrain/spatial_reference.h"

#include <cpl_conv.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geodesy/math_constants.h"

namespace tilor::terrain {

SpatialReference Wgs84() {
  SpatialReference crs(OSRNewSpatialReference(nullptr));
  OSRSetWellKnownGeogCS(crs.get(), "WGS84");
  OSRSetAxisMappingStrategy(crs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return crs;
}

SpatialReference FromWkt(const std::string& wkt) {
  SpatialReference crs(OSRNewSpatialReference(nullptr));
  if (OSRSetFromUserInput(crs.get(), wkt.c_str()) != OGRERR_NONE) return nullptr;
  OSRSetAxisMappingStrategy(crs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return crs;
}

std::string WktOf(OGRSpatialReferenceH crs) {
  char* text = nullptr;
  // The text is GDAL's allocation and is freed on both paths; a failed export gives an empty
  // string.
  if (OSRExportToWkt(crs, &text) != OGRERR_NONE) {
    CPLFree(text);
    return {};
  }
  std::string wkt = text != nullptr ? text : "";
  CPLFree(text);
  return wkt;
}

bool IsWgs84Degrees(OGRSpatialReferenceH crs) {
  const SpatialReference wgs84 = Wgs84();
  // The angular unit, in radians per unit, is checked as well: a system in grads has about 0.0157
  // where degrees have about 0.01745.
  return OSRIsGeographic(crs) && OSRIsSame(crs, wgs84.get()) &&
         std::abs(OSRGetAngularUnits(crs, nullptr) - geodesy::kRadiansPerDegree) < 1e-15;
}

CoordinateTransform TransformBetween(OGRSpatialReferenceH from, OGRSpatialReferenceH to) {
  // The axis order is set on clones, so the caller's systems keep their own setting.
  SpatialReference source(OSRClone(from));
  SpatialReference target(OSRClone(to));
  OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
  OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return CoordinateTransform(OCTNewCoordinateTransformation(source.get(), target.get()));
}

std::optional<geodesy::LatLonBox> ExtentOnWgs84(OGRSpatialReferenceH crs,
                                                const std::array<double, 6>& transform, int width,
                                                int height, int density) {
  const SpatialReference wgs84 = Wgs84();
  const CoordinateTransform toWgs84 = TransformBetween(crs, wgs84.get());
  if (!toWgs84) return std::nullopt;
  // The raster's outline, pixel edges included, in the file's coordinates.
  std::vector<double> xs;
  std::vector<double> ys;
  // Each step adds one point on each of the four edges, so a density of 2 gives 12 points with
  // every corner twice. The density must be at least 1 because it divides.
  for (int k = 0; k <= density; ++k) {
    const double t = static_cast<double>(k) / density;
    const std::array<std::array<double, 2>, 4> edge = {{{t * width, 0},
                                                        {t * width, double(height)},
                                                        {0, t * height},
                                                        {double(width), t * height}}};
    for (const auto& [column, row] : edge) {
      xs.push_back(transform[0] + column * transform[1] + row * transform[2]);
      ys.push_back(transform[3] + column * transform[4] + row * transform[5]);
    }
  }
  std::vector<int> ok(xs.size(), 0);
  OCTTransformEx(toWgs84.get(), static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr,
                 ok.data());
  std::optional<geodesy::LatLonBox> box;
  for (size_t k = 0; k < xs.size(); ++k) {
    // Points that PROJ could not transform are left out, so the box covers the rest; if none is
    // left, the result is empty.
    if (!ok[k] || !std::isfinite(xs[k]) || !std::isfinite(ys[k])) continue;
    if (!box) box = geodesy::LatLonBox{ys[k], xs[k], ys[k], xs[k]};
    box->south = std::min(box->south, ys[k]);
    box->north = std::max(box->north, ys[k]);
    box->west = std::min(box->west, xs[k]);
    box->east = std::max(box->east, xs[k]);
  }
  return box;
}

}  // namespace tilor::terrain
