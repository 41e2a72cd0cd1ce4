/*
 * Checks two steps that come before an export: deciding whether the window's state can be
 * exported, and writing a coordinate as text. The first test starts from a state that is
 * exportable, applies one change per case and compares the verdict, so a failure points to a
 * single rule. The second compares degrees with their exact text. Both are tables of cases, and a
 * new rule or limit normally means a new row.
 */
#include "export/export_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

// The window state that CalcIsExportable looks at.
struct ExportState {
  std::array<std::string, 4> fields{"A", "B", "C", "D"};
  geodesy::TileNumbers tile{-5995, 13000};
  geodesy::CornerTable corners = testing::ExampleCorners();
};

// One change to a fresh ExportState and the verdict expected after it; what is printed when the
// case fails.
struct ExportableCase {
  const char* what;
  std::function<void(ExportState&)> change;
  bool exportable;
};

TEST(ExportPreparation, CalcIsExportableChecksFieldsTileRangeAndCorners) {
  // X may run from -16384 to 3161 and Z from 7914 to 16384, both ends included, so each limit is
  // tested together with its neighbour outside. "X changed after calculation" stays exportable
  // although the corners still belong to the old tile: the two are not compared.
  const ExportableCase cases[] = {
      {"example state", [](ExportState&) {}, true},
      {"corner field A empty", [](ExportState& s) { s.fields[0].clear(); }, false},
      {"corner field D empty", [](ExportState& s) { s.fields[3].clear(); }, false},
      {"X at lower end", [](ExportState& s) { s.tile.x = -16384; }, true},
      {"X below range", [](ExportState& s) { s.tile.x = -16385; }, false},
      {"X at upper end", [](ExportState& s) { s.tile.x = 3161; }, true},
      {"X above range", [](ExportState& s) { s.tile.x = 3162; }, false},
      {"X changed after calculation", [](ExportState& s) { s.tile.x = -5; }, true},
      {"Z at lower end", [](ExportState& s) { s.tile.z = 7914; }, true},
      {"Z below range", [](ExportState& s) { s.tile.z = 7913; }, false},
      {"Z at upper end", [](ExportState& s) { s.tile.z = 16384; }, true},
      {"Z above range", [](ExportState& s) { s.tile.z = 16385; }, false},
      {"X and Z extreme ints",
       [](ExportState& s) {
         s.tile = {INT32_MIN, INT32_MAX};
       },
       false},
      {"table reset", [](ExportState& s) { s.corners.Reset(); }, false},
      {"one latitude not computed",
       [](ExportState& s) { s.corners.points[2].lat = geodesy::CornerTable::kNotComputed; }, false},
      {"one longitude not computed",
       [](ExportState& s) { s.corners.points[3].lon = geodesy::CornerTable::kNotComputed; }, false},
      {"latitude 90 and -90",
       [](ExportState& s) {
         // Both poles are valid, as the limits are inclusive. The other two latitudes are set to 0
         // so that the verdict rests only on values written here.
         s.corners.points[0].lat = 90;
         s.corners.points[1].lat = -90;
         s.corners.points[2].lat = 0;
         s.corners.points[3].lat = 0;
       },
       true},
      {"longitude 180 and -180",
       [](ExportState& s) {
         s.corners.points[0].lon = 180;
         s.corners.points[1].lon = -180;
         s.corners.points[2].lon = 0;
         s.corners.points[3].lon = 0;
       },
       true},
      {"latitude just above 90", [](ExportState& s) { s.corners.points[1].lat = 90.0000001; },
       false},
      {"latitude just below -90", [](ExportState& s) { s.corners.points[0].lat = -90.0000001; },
       false},
      {"longitude just above 180", [](ExportState& s) { s.corners.points[3].lon = 180.0000001; },
       false},
      {"longitude just below -180", [](ExportState& s) { s.corners.points[2].lon = -180.0000001; },
       false},
      {"latitude NaN",
       [](ExportState& s) { s.corners.points[0].lat = std::numeric_limits<double>::quiet_NaN(); },
       false},
  };
  for (const ExportableCase& c : cases) {
    // Created anew for each case, so that one change cannot leak into the next.
    ExportState state;
    c.change(state);
    EXPECT_EQ(CalcIsExportable(state.fields, state.tile, state.corners), c.exportable) << c.what;
  }
}

TEST(ExportPreparation, CoordinateTextHas15DigitsAndNeverAnExponent) {
  // The 15 digits are significant ones, not decimals: 12.3456789012345678 keeps 13 decimals and
  // rounds up to end in 346. Shorter values get no padding zeros. The small values are ones that
  // general number formatting tends to write as 1.23e-05, a form that the decimal type of GPX
  // coordinates does not allow.
  const struct {
    double degrees;
    const char* text;
  } cases[] = {
      {49.5, "49.5"},
      {-14, "-14"},
      {12.3456789012345678, "12.3456789012346"},
      {0.0000123, "0.0000123"},
      {-0.0000015, "-0.0000015"},
      {0.000001, "0.000001"},
      {-0.000001, "-0.000001"},
      {0, "0"},
      {15.6712979011845, "15.6712979011845"},
      {-179.999999999999, "-179.999999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(CoordinateText(c.degrees), c.text);
}

}  // namespace
}  // namespace tilor::exports
