#pragma once
// Vincenty's inverse formula on the WGS84 ellipsoid: distance and azimuths
// between two points given in decimal degrees.

#include <functional>

namespace tilor::geodesy {

enum class VincentyFailure { SamePoints, NoConvergence };

// Called once, from inside VincInv, when it fails; the caller decides how to
// show it (the window shows rsErrSamePoints / rsErrFormulaFailed).
using VincentyReporter = std::function<void(VincentyFailure)>;

inline constexpr double kVincentyFailed = -1000000000000.0;  // distance on failure
// Passes of the lambda iteration before it counts as failed: a tile's sides
// converge in a few passes; nearly antipodal points, where the formula may
// not converge at all, reach the limit, and 200 bounds the time they take.
inline constexpr int kVincentyPassLimit = 200;

// lat/lon in degrees. Returns metres, or kVincentyFailed with bea1 = bea2 = 0.
// bea1: azimuth at point 1 towards point 2; bea2: azimuth at point 2 in the
// direction of travel; degrees clockwise from north in (-180, 180].
// passes (optional) receives the number of iteration passes made.
double VincInv(double lat1, double lon1, double lat2, double lon2, double& bea1, double& bea2,
               const VincentyReporter& report = {}, int* passes = nullptr);

}  // namespace tilor::geodesy
