// The tile service: corners, sides and failures as message ids, in the order
// the window shows them.

#include "services/tile_service.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/goode_projection.h"
#include "geodesy/vincenty.h"

namespace tilor::services {
namespace {

using i18n::CalculationMessage;
using i18n::CalculationMessageId;

// A measure that counts its calls and measures side `failing` (1-based) from
// its first point to itself, as coincident corners would be.
struct CountingMeasure {
  int failing = 0;
  int calls = 0;
  SideMeasure Measure() {
    return [this](geodesy::LatLon from, geodesy::LatLon to) {
      return ++calls == failing ? MeasureSide(from, from) : MeasureSide(from, to);
    };
  }
};

TEST(TileService, ExampleTileHasFourCornersAndFourSides) {
  const TileCalculation calculation = CalculateTile({-5995, 13000});
  ASSERT_TRUE(calculation.Succeeded());
  EXPECT_EQ(calculation.convertedCorners, 4u);
  // Regression values computed by this code; the texts are pinned by the
  // window and command-line tests.
  EXPECT_DOUBLE_EQ(calculation.table.points[0].lat,
                   static_cast<double>(calculation.corners[0].lat_deg));
  EXPECT_NEAR(calculation.table.points[0].lat, 15.6712979011845, 1e-12);
  EXPECT_NEAR(calculation.table.points[3].lon, 10.6454491512531, 1e-12);
  const double expectedMetres[] = {2046.665, 2050.797, 2046.648, 2050.796};
  for (size_t i = 0; i < calculation.sides.size(); ++i) {
    EXPECT_FALSE(calculation.sides[i].failure.has_value()) << i;
    // Half a millimetre: the side texts round to millimetres.
    EXPECT_NEAR(calculation.sides[i].distance, expectedMetres[i], 0.0005) << i;
  }
}

TEST(TileService, RefusalsNameTheirMessageAndMeasureNoSide) {
  const struct {
    geodesy::TileNumbers tile;
    TileShift shift;
    CalculationMessage failure;
    size_t convertedCorners;
  } cases[] = {
      // Outside the bounds: nothing is converted.
      {{0, 0}, {}, {CalculationMessageId::OutOfWorld}, 0},
      {{-16385, 12149}, {}, {CalculationMessageId::OutOfWorld}, 0},
      // A converts, B lies beyond the end of the Mollweide lobe.
      {{-4982, 16383}, {540, 0}, {CalculationMessageId::TileOutOfMap}, 1},
      // The eastern corners fall into the interruption east of a southern lobe.
      {{-9021, 8349}, {}, {CalculationMessageId::TileOutOfMap}, 2},
  };
  for (const auto& c : cases) {
    CountingMeasure counting;
    const TileCalculation calculation = CalculateTile(c.tile, c.shift, counting.Measure());
    ASSERT_FALSE(calculation.Succeeded()) << c.tile.x << "," << c.tile.z;
    EXPECT_EQ(*calculation.failure, c.failure) << c.tile.x << "," << c.tile.z;
    EXPECT_EQ(calculation.convertedCorners, c.convertedCorners) << c.tile.x << "," << c.tile.z;
    EXPECT_EQ(counting.calls, 0);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(calculation.table.points[i].lat, geodesy::CornerTable::kNotComputed);
      EXPECT_EQ(calculation.table.points[i].lon, geodesy::CornerTable::kNotComputed);
    }
  }
}

TEST(TileService, ConversionStatusesMapToTheirMessages) {
  EXPECT_EQ(i18n::ConversionFailure(geodesy::kOutsideMap).id, CalculationMessageId::TileOutOfMap);
  EXPECT_EQ(i18n::ConversionFailure(geodesy::kBeyondPole).id, CalculationMessageId::MathOverflow);
  EXPECT_EQ(i18n::ConversionFailure(7),
            (CalculationMessage{CalculationMessageId::UnknownStatus, 7}));
}

TEST(TileService, AFailingSideKeepsItsPlaceAndTheOthersAreMeasured) {
  CountingMeasure counting{2};
  const TileCalculation calculation = CalculateTile({-5995, 13000}, {}, counting.Measure());
  ASSERT_TRUE(calculation.Succeeded());
  EXPECT_EQ(counting.calls, 4);
  const SideMeasurement& failed = calculation.sides[1];
  ASSERT_TRUE(failed.failure.has_value());
  EXPECT_EQ(failed.failure->id, CalculationMessageId::SamePoints);
  EXPECT_EQ(failed.distance, geodesy::kVincentyFailed);
  EXPECT_EQ(failed.bea1, 0);
  EXPECT_EQ(failed.bea2, 0);
  for (const size_t i : {0u, 2u, 3u}) EXPECT_FALSE(calculation.sides[i].failure.has_value()) << i;
}

TEST(TileService, ConvertTileCornersLeavesTheSidesUnmeasured) {
  const TileCalculation calculation = ConvertTileCorners({-5995, 13000});
  ASSERT_TRUE(calculation.Succeeded());
  EXPECT_EQ(calculation.table.points, CalculateTile({-5995, 13000}).table.points);
  for (const SideMeasurement& side : calculation.sides) EXPECT_EQ(side.distance, 0);
}

}  // namespace
}  // namespace tilor::services
