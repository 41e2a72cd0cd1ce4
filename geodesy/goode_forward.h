#pragma once
// The forward interrupted Goode homolosine projection: latitude and longitude
// (radians) to projected metres (x east, y north), on the same sphere, with the
// same twelve regions and constants as the inverse of goode_projection.h.
// Goode_Inverse accepts every result, in the region the forward chose, and
// reads it back to within a millimetre of the point it came from, with two
// exceptions near the poles, where no tile lies (the outermost tiles end
// 6.7 km from them): within a few metres of a pole the inverse's arcsine of a
// double near 1 resolves positions only in steps of about 2.2 mm divided by
// the distance from the pole in metres, and on a lobe's edge meridian within
// about 5 km of a pole the inverse may refuse x as lying in the interruption.

#include <cstdint>

namespace tilor::geodesy {

// Latitude in [-pi/2, pi/2] and longitude in [-pi, pi] (radians, both ends
// included) to projected metres. Returns kConverted, or kOutsideMap with x and
// y set to 0 for a position outside those ranges or not a number. `region`,
// when given, receives the region 0..11 of the point; GoodeProjection::
// SelectRegion(x, y) names the same region.
int32_t Goode_Forward(double Latitude, double Longitude, double& x, double& y,
                      int* region = nullptr);

// The Mollweide auxiliary angle of a latitude (radians): the theta that solves
// 2 theta + sin 2 theta = pi sin(latitude), with the sign of the latitude.
long double MollweideTheta(long double latitude);

}  // namespace tilor::geodesy
