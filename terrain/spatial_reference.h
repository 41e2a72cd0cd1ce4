#pragma once
// Coordinate systems through GDAL/PROJ, always in GIS order (easting or
// longitude first), whatever order the system's definition names.

#include <ogr_srs_api.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "geodesy/lat_lon_box.h"

namespace tilor::terrain {

struct SpatialReferenceFree {
  void operator()(OGRSpatialReferenceH crs) const { OSRDestroySpatialReference(crs); }
};
using SpatialReference =
    std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SpatialReferenceFree>;

struct TransformFree {
  void operator()(OGRCoordinateTransformationH transform) const {
    OCTDestroyCoordinateTransformation(transform);
  }
};
using CoordinateTransform =
    std::unique_ptr<std::remove_pointer_t<OGRCoordinateTransformationH>, TransformFree>;

// WGS84 latitude/longitude, longitude first.
SpatialReference Wgs84();

// A system from its WKT, longitude or easting first; null when unreadable.
SpatialReference FromWkt(const std::string& wkt);

std::string WktOf(OGRSpatialReferenceH crs);

// Whether `crs` is WGS84 latitude/longitude in degrees, where no transform
// is needed.
bool IsWgs84Degrees(OGRSpatialReferenceH crs);

// A transform between two systems, in GIS order; null when PROJ has none.
CoordinateTransform TransformBetween(OGRSpatialReferenceH from, OGRSpatialReferenceH to);

// The extent on WGS84 of a raster of `width` x `height` pixels with affine
// `transform` in `crs`, its edges densified by `density` points each.
std::optional<geodesy::LatLonBox> ExtentOnWgs84(OGRSpatialReferenceH crs,
                                                const std::array<double, 6>& transform, int width,
                                                int height, int density);

}  // namespace tilor::terrain
