#pragma once
// World tile grid -> projected metres -> latitude/longitude through the inverse
// of the interrupted Goode homolosine projection on a sphere of radius 6370997 m.
//
// Notation: x, y are projected metres (x east, y north); latitudes and
// longitudes are radians. Arithmetic is done in x87 extended precision and each
// named working value is stored as a double.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tilor::geodesy {

// Conversion status returned by ConvertWTC and Goode_Inverse.
inline constexpr int32_t kConverted = 1;      // Latitude and Longitude are valid
inline constexpr int32_t kBeyondPole = -1;    // sinusoidal latitude beyond +-pi/2
inline constexpr int32_t kOutsideMap = -2;    // interruption, outer edge, or arcsine out of domain

class GoodeProjection {
 public:
  static constexpr double EarthRadius = 6370997;  // m
  // Pole test of the sinusoidal inverse: a latitude within 1e-10 rad of a
  // pole (about 0.6 mm on this sphere) counts as the pole, where cos(latitude)
  // vanishes and the longitude cannot be divided out; the point takes the
  // region's central meridian.
  static constexpr double Epsilon = 1e-10;    // rad
  static constexpr int32_t TileSize = 2048;   // m, the side of a world tile
  static constexpr int32_t UL_X = -20015000;  // m, origin of tile column GSamp = 1
  static constexpr int32_t UL_Y = 8673000;    // m, origin of tile row GLine = 1
  static constexpr int32_t WT_EW_OFFSET = -16385;
  static constexpr int32_t WT_NS_OFFSET = 16385;

  // Tile numbers and an in-tile shift (north first, then east, metres) to
  // latitude/longitude in radians. Returns the conversion status.
  int32_t ConvertWTC(int32_t WT_EW, int32_t WT_NS, int32_t Tile_Z, int32_t Tile_X,
                     double& Latitude, double& Longitude);

  // Fills the region table lon_center / f_east.
  void GoodeInit();

  // Projected metres to radians. Returns the conversion status.
  int32_t Goode_Inverse(double gx, double gy, double& Latitude, double& Longitude);

  // The region (0..11) that Goode_Inverse selects for projected metres (step 2
  // of Goode_Inverse): a value equal to a threshold goes to the band above (y)
  // or the lobe west of it (x). The thresholds are 80-bit extended constants.
  static int SelectRegion(double gx, double gy);

  // Whether `region` uses the sinusoidal inverse (else Mollweide).
  static bool IsSinusoidalRegion(int region);

  // Brings a longitude beyond +-pi back by one turn (one step only).
  static double Adjust_Lon(double Cifra);

  const std::array<double, 12>& LonCenter() const { return lon_center; }
  const std::array<double, 12>& FalseEast() const { return f_east; }

 private:
  // The working values of Goode_Inverse that depend on y alone (the band, the
  // latitude and the metres per radian of longitude along the parallel).
  struct ParallelValues {
    uint64_t yBits = 0;  // the y they belong to, bit for bit
    bool valid = false;
    bool sinusoidal = false;
    bool beyondPole = false;        // sinusoidal step 4.2
    bool atPole = false;            // sinusoidal step 4.3
    bool firstArgOutside = false;   // Mollweide step 5.2
    bool secondArgOutside = false;  // Mollweide step 5.6
    double latitude = 0;            // step 4.1 or 5.7
    long double xScale = 0;         // the divisor of x' in step 4.4 or 5.4
  };
  const ParallelValues& ParallelOf(double gy);

  std::array<double, 12> lon_center{};  // rad, central meridian per region
  std::array<double, 12> f_east{};      // m, false easting per region
  // The last two parallels: a tile's four corners lie on two, and the tiles
  // of a row share them.
  std::array<ParallelValues, 2> parallels_{};
  size_t next_parallel_ = 0;
};

}  // namespace tilor::geodesy
