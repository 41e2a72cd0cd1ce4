// Grid references: UTM/UPS and MGRS read through the place reader and
// written back, against GeoConvert (GeographicLib's command-line tool).
//
// The table was made with geographiclib-tools 2.1.2 from the places in
// `places` (one "lat lon" a line):
//   GeoConvert -u -p 0 < places   # utm (zone and hemisphere, whole metres)
//   GeoConvert -m -p 0 < places   # mgrs (1 m)
//   GeoConvert -g -p 9 < utm      # utmLat, utmLon
//   GeoConvert -g -p 9 < mgrs     # mgrsLat, mgrsLon (the centre of the 1 m square)

#include "geodesy/grid_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geodesy/place_reader.h"

namespace tilor::geodesy {
namespace {

const SignLetters kEnglish{"N", "S", "E", "W"};
// GeoConvert prints 14 decimals; the same library computes both sides.
constexpr double kTolerance = 1e-11;

struct GridCase {
  double lat, lon;          // the place given to GeoConvert
  std::string utm;          // GeoConvert -u: "33n 458587 5548487"
  std::string band;         // the zone with its latitude band, "33U" ("N"/"S" for UPS)
  double utmLat, utmLon;    // GeoConvert -g of utm
  std::string mgrs;         // GeoConvert -m
  double mgrsLat, mgrsLon;  // GeoConvert -g of mgrs
  const char* what;
};
void PrintTo(const GridCase& c, std::ostream* os) {
  *os << c.what << " " << c.mgrs;
}

const std::vector<GridCase> kTable = {
    {50.0872, 14.4211, "33n 458587 5548487", "33U", 50.08720409729243, 14.42109795507011,
     "33UVR5858748486", 50.08719963541306, 14.42110499823243, "Prague"},
    {50, 12, "33n 285016 5542944", "33U", 49.99999991786261, 12.00000330915822, "33UTR8501542944",
     50.00000422842567, 11.99999606231762, "zone edge, east side"},
    {49.99, 11.9999, "32n 715022 5541832", "32U", 49.98999854240518, 11.99990418737199,
     "32UQA1502141832", 49.99000321353159, 11.99989750128386, "zone edge, west side"},
    {60, 4, "32n 221289 6661953", "32V", 59.99999979303664, 4.00000415825855, "32VKM2128861953",
     60.00000392670239, 3.99999455161706, "Norway: 32V reaches 3E"},
    {60, 2.9, "31n 494422 6651415", "31V", 59.99999635341364, 2.89999582908721, "31VDG9442251415",
     60.00000084982402, 2.90000477968279, "Norway: 31V west of 3E"},
    {78, 10, "33n 384085 8663320", "33X", 77.99999783923690, 9.99998034688066, "33XUG8408563320",
     78.00000268440203, 9.99999997097764, "Svalbard: 33X from 9E"},
    {78, 21, "35n 360974 8665497", "35X", 78.00000040077205, 21.00001696533564, "35XLG6097365496",
     77.99999548696925, 20.99999774334786, "Svalbard: 35X from 21E"},
    {78, 33.5, "37n 372525 8664359", "37X", 77.99999778750244, 33.49999666089462, "37XCG7252564359",
     78.00000266717166, 33.50001608468143, "Svalbard: 37X from 33E"},
    {85, 30, "n 2277729 1518960", "N", 85.00000028002296, 30.00003810050754, "ZCC7772818959",
     84.99999863462379, 29.99996764732417, "UPS north"},
    {-85, -60, "s 1518960 2277729", "S", -85.00000028002296, -59.99996189949246, "ATQ1895977728",
     -84.99999863462379, -60.00003235267583, "UPS south"},
    {-33.86, 151.21, "56s 334416 6251925", "56H", -33.86000318662893, 151.20999567489312,
     "56HLH3441651925", -33.85999875775737, 151.21000117178335, "Sydney"},
    {-33.92, 18.42, "34s 261489 6243716", "34H", -33.92000303965474, 18.42000178592858,
     "34HBH6148843716", -33.91999842144416, 18.41999651806078, "Cape Town"},
    {-0.5, 10, "32s 611276 9944726", "32M", -0.50000441613604, 9.99999603650728, "32MPE1127644726",
     -0.49999989248732, 10.00000052867765, "just south of the equator"},
    {0.2, -78.5, "17n 778275 22127", "17N", 0.19999808186749, -78.49999668423858, "17NQA7827422127",
     0.20000260187801, -78.50000117264980, "just north of the equator"},
    {83.9, -40, "24n 488137 9317033", "24X", 83.89999917202118, -39.99997716650898,
     "24XVU8813617033", 83.90000357243511, -40.00002003626907, "UTM's northern edge"},
    {-79.9, 100, "47s 519577 1129407", "47C", -79.90000426357159, 100.00002028952392,
     "47CNM1957629407", -79.89999986152372, 99.99999431512225, "UTM's southern edge"},
};

// "33n 458587 5548487" with the zone written as `zone`.
std::string WithZone(const GridCase& c, const std::string& zone) {
  return zone + c.utm.substr(c.utm.find(' '));
}

void ExpectPlace(const std::string& text, double lat, double lon) {
  const PlaceReading reading = ReadPlace(text, kEnglish);
  ASSERT_TRUE(reading.ok()) << text << ": problem " << static_cast<int>(reading.problem);
  EXPECT_NEAR(reading.lat, lat, kTolerance) << text;
  EXPECT_NEAR(reading.lon, lon, kTolerance) << text;
}

class GridReferences : public testing::TestWithParam<GridCase> {};

TEST_P(GridReferences, ReadAsGeoConvertReadsThem) {
  const GridCase& c = GetParam();
  ExpectPlace(c.utm, c.utmLat, c.utmLon);
  ExpectPlace(WithZone(c, c.band), c.utmLat, c.utmLon);
  ExpectPlace(c.mgrs, c.mgrsLat, c.mgrsLon);
}

TEST_P(GridReferences, WrittenAsGeoConvertWritesThem) {
  const GridCase& c = GetParam();
  EXPECT_EQ(UtmText({c.lat, c.lon}), WithZone(c, c.band));
  EXPECT_EQ(MgrsText({c.lat, c.lon}), c.mgrs);
}

INSTANTIATE_TEST_SUITE_P(GeoConvert, GridReferences, testing::ValuesIn(kTable));

// The written forms of one reference, all read as GeoConvert reads it.
TEST(GridReferenceForms, AllGiveThePlace) {
  const GridCase& prague = kTable[0];
  for (const char* text :
       {"33U 458587 5548487", "33u 458587 5548487", "33 U 458587 5548487", "33N 458587 5548487",
        "33U 458587E 5548487N", "33U 458587mE 5548487mN", "33U 5548487N 458587E",
        "33U 458587 E, 5548487 N", "33U, 458587, 5548487", "  33U\t458587.0 5548487.00 "}) {
    ExpectPlace(text, prague.utmLat, prague.utmLon);
  }
  for (const char* text : {"33UVR5858748486", "33U VR 58587 48486", "33uvr 5858748486"}) {
    ExpectPlace(text, prague.mgrsLat, prague.mgrsLon);
  }
}

// Every MGRS precision from 100 km to 1 m, each read as its square's centre
// (GeoConvert -g -p 9 of each).
TEST(GridReferenceForms, EveryMgrsPrecision) {
  struct Coarse {
    const char* text;
    double lat, lon;
  };
  for (const Coarse& c : {Coarse{"33UVR", 50.10015031284228, 14.30087310873548},
                          Coarse{"33UVR5848", 50.08731494196735, 14.41988045839938},
                          Coarse{"33UVR585484", 50.08686875931721, 14.42058478103239},
                          Coarse{"33UVR58584848", 50.08718597097323, 14.42107021574986}}) {
    ExpectPlace(c.text, c.lat, c.lon);
  }
}

TEST(GridReferenceProblems, AreNamed) {
  using P = PlaceProblem;
  struct Case {
    const char* text;
    PlaceProblem problem;
  };
  for (const Case& c : {
           Case{"61U 500000 5000000", P::kGridZone},
           Case{"0N 500000 5000000", P::kGridZone},
           Case{"33U 50000 5548487", P::kGridOutsideZone},   // easting below 100 km
           Case{"33N 458587 9700000", P::kGridOutsideZone},  // beyond 84.5N
           Case{"N 500000 500000", P::kGridOutsideZone},     // UPS far from the pole
           Case{"33UZZ1234512345", P::kGridOutsideZone},     // no such square in the zone
           Case{"33T 458587 5548487", P::kGridBandMismatch},
           Case{"33C 458587 5548487", P::kGridBandMismatch},  // a southern band
           Case{"33TVR5858748486", P::kGridBandMismatch},
           Case{"33UVR585874848", P::kMalformed},  // odd number of digits
           Case{"33U 458587E 5548487E", P::kMalformed},
       }) {
    EXPECT_EQ(ReadPlace(c.text, kEnglish).problem, c.problem) << c.text;
  }
}

// Degrees keep their meaning where they look like a zone and a letter.
TEST(GridReferenceForms, DegreesStayDegrees) {
  ExpectPlace("33N 18E", 33, 18);
  ExpectPlace("33S 18E", -33, 18);
  // Too small for a polar reference: the degrees' own problem is named.
  EXPECT_EQ(ReadPlace("N 95 14", kEnglish).problem, PlaceProblem::kLatitudeRange);
}

}  // namespace
}  // namespace tilor::geodesy
