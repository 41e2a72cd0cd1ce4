// The ruler: the length of a drawn path on the ellipsoid, against
// GeographicLib, and the tiles it passes through; and drawing a path on the map.
#include "map/lines/ruler.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <QLabel>
#include <QToolButton>

#include "i18n/translation_service.h"
#include "map_window_fixture.h"
#include "support/test_files.h"

using namespace tilor;

namespace {

double GeographicLibLength(const std::vector<geodesy::LatLon>& path) {
  double metres = 0;
  // Starting at the second point makes an empty path or a single point 0 metres long. Each step
  // adds the WGS84 geodesic between neighbours, degrees in and metres out.
  for (std::size_t i = 1; i < path.size(); ++i) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(path[i - 1].lat, path[i - 1].lon, path[i].lat,
                                             path[i].lon, s12);
    metres += s12;
  }
  return metres;
}

// Points in the middle of a tile keep clear of its edges, so rounding can't change how many tiles
// a path counts.
geodesy::LatLon MiddleOf(int32_t x, int32_t z) {
  const geodesy::CornerResult middle = geodesy::ConvertCorner({x, z}, 1024, 1024, 0);
  return {double(middle.lat_deg), double(middle.lon_deg)};
}

}  // namespace

TEST(Ruler, MeasuresTheGeodesicLengthOfThePathAndTheTilesItCrosses) {
  // The tile count includes both ends: from z 13000 to 13003 is three steps but four tiles. The
  // repeated point in the first case makes a leg of no length, which must add neither metres nor a
  // tile.
  const struct {
    const char* what;
    std::vector<geodesy::LatLon> path;
    std::size_t tiles;  // 0: not checked
  } cases[] = {
      {"inside one tile", {MiddleOf(-5995, 13000), MiddleOf(-5995, 13000), {15.68, 10.636}}, 1},
      {"to the next tile east", {MiddleOf(-5995, 13000), MiddleOf(-5994, 13000)}, 2},
      {"three tiles north", {MiddleOf(-5995, 13000), MiddleOf(-5995, 13003)}, 4},
      {"Prague to Brno by Jihlava",
       {{50.0833, 14.4167}, {49.3961, 15.5912}, {49.1951, 16.6068}},
       0},
      {"along a parallel far north", {{70, -20}, {70, 20}}, 0},
      {"across the equator", {{-5, 100}, {3, 101}, {10, 99}}, 0},
  };
  for (const auto& c : cases) {
    const map::PathMeasure measure = map::MeasurePath(c.path);
    // The sum over all legs may differ by a millimetre at most. Between the two points at 70° N
    // the geodesic bends towards the pole, so a length taken along the parallel would fail here.
    EXPECT_NEAR(measure.metres, GeographicLibLength(c.path), 1e-3) << c.what;
    if (c.tiles != 0) {
      EXPECT_EQ(measure.tiles, c.tiles) << c.what;
    }
    EXPECT_GT(measure.tiles, 0u) << c.what;
  }
  // The shortest paths: no points have no length, and a single point already lies in one tile.
  EXPECT_EQ(map::MeasurePath({}).metres, 0);
  EXPECT_EQ(map::MeasurePath({MiddleOf(-5995, 13000)}).tiles, 1u);
}

TEST_F(MapWindowTest, AShiftDragDrawsAPathAndShowsItsLengthWithoutMovingOrPicking) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  // A copy taken before the drag, to compare with the view after it.
  const map::WorldPixel centre = map->Map()->View().center;
  const QPoint from = MiddleOnScreen(map->Map()->View(), -5995, 13000);
  const QPoint to = MiddleOnScreen(map->Map()->View(), -5994, 13000);
  // Press, move and release each add a point, hence the three points expected below. The drag ends
  // on tile -5994, so a pick there would change SpinEdit1.
  QTest::mousePress(map->Map(), Qt::LeftButton, Qt::ShiftModifier, from);
  QTest::mouseMove(map->Map(), (from + to) / 2);
  QTest::mouseRelease(map->Map(), Qt::LeftButton, Qt::ShiftModifier, to);
  EXPECT_EQ(map->Map()->View().center.x, centre.x);
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  const std::vector<geodesy::LatLon>& path = map->Map()->MeasuredPath();
  ASSERT_EQ(path.size(), 3u);
  const map::PathMeasure measure = map::MeasurePath(path);
  EXPECT_EQ(measure.tiles, 2u);
  // Metres become kilometres with three decimals: 1500 m would read "1.500", and "1,500" in
  // German.
  EXPECT_EQ(map->MeasureLabel()->text(),
            QString("Path: %1 km, 2 tiles").arg(measure.metres / 1000, 0, 'f', 3));
  // In German: its decimal comma, and its plural.
  auto& service = i18n::TranslationService::Instance();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  ASSERT_TRUE(service.SetDefaultLang("de"));
  // Pending events run before the label is read. The path isn't drawn again, so the label must be
  // rewritten from the one already there.
  QApplication::processEvents();
  EXPECT_EQ(map->MeasureLabel()->text(),
            QString("Weg: %1 km, 2 Kacheln")
                .arg(QString::number(measure.metres / 1000, 'f', 3).replace('.', ',')));
  // The tool button measures without Shift; switching it off clears the path.
  map->MeasureButton()->setChecked(true);
  // Without a move between them, press and release give two points, which replace the three of the
  // earlier path. A pick where this drag starts would put -5994 in SpinEdit1.
  QTest::mousePress(map->Map(), Qt::LeftButton, {}, to);
  QTest::mouseRelease(map->Map(), Qt::LeftButton, {}, from);
  EXPECT_EQ(map->Map()->MeasuredPath().size(), 2u);
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  map->MeasureButton()->setChecked(false);
  EXPECT_TRUE(map->Map()->MeasuredPath().empty());
  EXPECT_TRUE(map->MeasureLabel()->text().isEmpty());
}
