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
inline constexpr int32_t kConverted = 1;    // Latitude and Longitude are valid
inline constexpr int32_t kBeyondPole = -1;  // sinusoidal latitude beyond +-pi/2
inline constexpr int32_t kOutsideMap = -2;  // interruption, outer edge, or arcsine out of domain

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
  int32_t ConvertWTC(int32_t WT_EW, int32_t WT_NS, int32_t Tile_Z, int32_t Tile_X, double& Latitude,
                     double& Longitude);

  // Fills the region table lon_center / f_east. A projection holds the table
  // from the start and nothing else writes it, so a conversion does not call
  // this; it refills the same constants.
  void GoodeInit();

  // Projected metres to radians. Returns the conversion status.
  int32_t Goode_Inverse(double gx, double gy, double& Latitude, double& Longitude);

  // The region (0..11) that Goode_Inverse selects for projected metres: a
  // value equal to a threshold goes to the band above (y)
  // or the lobe west of it (x). The thresholds are 80-bit extended constants.
  static int SelectRegion(double gx, double gy);

  // Whether `region` uses the sinusoidal inverse (else Mollweide).
  static bool IsSinusoidalRegion(int region);

  // Brings a longitude beyond +-pi back by one turn (one step only).
  static double Adjust_Lon(double Cifra);

  const std::array<double, 12>& LonCenter() const { return lon_center; }
  const std::array<double, 12>& FalseEast() const { return f_east; }

 private:
  // The region table: central meridian (rad) and false easting (m) per region.
  static constexpr std::array<double, 12> kLonCenterTable = {
      -1.74532925199,  // 0: -100 deg
      -1.74532925199,  // 1: -100 deg
      0.523598775598,  // 2:   30 deg
      0.523598775598,  // 3:   30 deg
      -2.79252680319,  // 4: -160 deg
      -1.0471975512,   // 5:  -60 deg
      -2.79252680319,  // 6: -160 deg
      -1.0471975512,   // 7:  -60 deg
      0.349065850399,  // 8:   20 deg
      2.44346095279,   // 9:  140 deg
      0.349065850399,  // 10:  20 deg
      2.44346095279,   // 11: 140 deg
  };
  // R * lon_center of the same region.
  static constexpr std::array<double, 12> kFalseEastTable = {
      -11119487.428440534, -11119487.428440534, 3335846.2285385313,  3335846.2285385313,
      -17791179.885543082, -6671692.4571025465, -17791179.885543082, -6671692.4571025465,
      2223897.485694478,   15567282.399842232,  2223897.485694478,   15567282.399842232,
  };

  // The working values of Goode_Inverse that depend on y alone (the band, the
  // latitude and the metres per radian of longitude along the parallel).
  struct ParallelValues {
    uint64_t yBits = 0;  // the y they belong to, bit for bit
    bool valid = false;
    bool sinusoidal = false;
    bool beyondPole = false;        // sinusoidal latitude beyond a pole
    bool atPole = false;            // sinusoidal latitude at a pole (within Epsilon)
    bool firstArgOutside = false;   // Mollweide: y beyond the lobe's pole
    bool secondArgOutside = false;  // Mollweide: latitude's arcsine argument beyond 1
    double latitude = 0;
    long double xScale = 0;  // metres per radian of longitude, the divisor of x'
  };
  // `band` is the band of gy, counted from the north (0 to 3).
  const ParallelValues& ParallelOf(double gy, int band);

  std::array<double, 12> lon_center = kLonCenterTable;  // rad, central meridian per region
  std::array<double, 12> f_east = kFalseEastTable;      // m, false easting per region
  // The last two parallels: a tile's four corners lie on two, and the tiles
  // of a row share them.
  std::array<ParallelValues, 2> parallels_{};
  size_t next_parallel_ = 0;
};

}  // namespace tilor::geodesy
