#pragma once
// The WGS84 ellipsoid: the earth on which every distance here is measured,
// and whose semi-major axis is also the radius of Web Mercator's sphere.

namespace tilor::geodesy::wgs84 {

inline constexpr double kSemiMajorAxis = 6378137;  // m
inline constexpr double kFlattening = 1 / 298.257223563;
// The first eccentricity squared, e^2 = f (2 - f).
inline constexpr double kEccentricity2 = kFlattening * (2 - kFlattening);
// The semi-minor axis (m) as Vincenty's inverse takes it: rounded to the
// micrometre, so its flattening differs from kFlattening in the 13th digit.
inline constexpr long double kSemiMinorAxis = 6356752.314245L;

}  // namespace tilor::geodesy::wgs84
