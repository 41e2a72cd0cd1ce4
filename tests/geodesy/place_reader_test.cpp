// The place reader: every written form of a place, each problem, and the
// corner texts of every notation and language read back.

#include "geodesy/place_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tilor::geodesy {
namespace {

const SignLetters kEnglish{"N", "S", "E", "W"};
const SignLetters kCzech{"S", "J", "V", "Z"};
const SignLetters kGerman{"N", "S", "O", "W"};
const SignLetters kFrench{"N", "S", "E", "O"};
const SignLetters kRussian{"С", "Ю", "В", "З"};

// Degrees, minutes and seconds are summed in double; a place given in
// minutes or seconds is compared within a few units in the last place.
constexpr double kSumTolerance = 1e-12;

struct FormCase {
  std::string text;
  double lat, lon;
  const SignLetters* letters = &kEnglish;
};
void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.text;
}

const double pragueDmsLat = 50 + 5 / 60.0 + 14 / 3600.0;
const double pragueDmsLon = 14 + 25 / 60.0 + 17 / 3600.0;

const std::vector<FormCase> kForms = {
    // Decimal degrees: point or comma, separated by a comma, a semicolon or blanks.
    {"50.0872, 14.4211", 50.0872, 14.4211},
    {"50.0872,14.4211", 50.0872, 14.4211},
    {"50,0872 14,4211", 50.0872, 14.4211},
    {"50,0872; 14,4211", 50.0872, 14.4211},
    {"50,0872;14,4211", 50.0872, 14.4211},
    {"50,0872, 14,4211", 50.0872, 14.4211},
    {"50,0872,14,4211", 50.0872, 14.4211},
    {"50,14", 50, 14},
    {"1,5 2", 1.5, 2},
    {"  -33.86   151.21\t", -33.86, 151.21},
    {"+33.86 -151.21", 33.86, -151.21},
    {"\u221233.86 151.21", -33.86, 151.21},
    {"90 180", 90, 180},
    {"-90, -180", -90, -180},
    {"0 0", 0, 0},
    // Letters before or after, any case; longitude first when the letters say so.
    {"50.0872N 14.4211E", 50.0872, 14.4211},
    {"50.0872N14.4211E", 50.0872, 14.4211},
    {"N50.0872 E14.4211", 50.0872, 14.4211},
    {"S 33.86, E 151.21", -33.86, 151.21},
    {"s 33.86 w 151.21", -33.86, -151.21},
    {"14.4211E 50.0872N", 50.0872, 14.4211},
    {"W 70.5; S 33.4", -33.4, -70.5},
    {"50.0872N, 14.4211", 50.0872, 14.4211},
    {"14.4211W 50.0872", 50.0872, -14.4211},
    // The current language wins over English; English letters it leaves free still count.
    {"15,6712979011845S, 10,6263199497632V", 15.6712979011845, 10.6263199497632, &kCzech},
    {"15.67J 10.62Z", -15.67, -10.62, &kCzech},
    {"15.67N 10.62W", 15.67, -10.62, &kCzech},
    {"50.5N 7.25O", 50.5, 7.25, &kGerman},
    {"50.5N 7.25O", 50.5, -7.25, &kFrench},
    {"55.75С 37.62В", 55.75, 37.62, &kRussian},
    {"55.75с, 37.62з", 55.75, -37.62, &kRussian},
    // The exponent form of Tilor's own number texts.
    {"8.99322029394808E-6N, 10.6E", 8.99322029394808e-6, 10.6},
    {"8,99322029394808E-6 -1E-7", 8.99322029394808e-6, -1e-7},
    // Degrees and decimal minutes; degrees, minutes and seconds; every mark.
    {"N 50° 05.232' E 014° 25.266'", 50 + 5.232 / 60, 14 + 25.266 / 60},
    {"N 50° 05.232 E 014° 25.266", 50 + 5.232 / 60, 14 + 25.266 / 60},
    {"50°05′14″N 14°25′17″E", pragueDmsLat, pragueDmsLon},
    {"50° 5' 13.9\" N, 14° 25' 16.0\" E", 50 + 5 / 60.0 + 13.9 / 3600,
     14 + 25 / 60.0 + 16.0 / 3600},
    {"50º05´14''N 14˚25’17”E", pragueDmsLat, pragueDmsLon},
    {"50°5′14′′ S 14°25′17″ W", -pragueDmsLat, -pragueDmsLon},
    {"-50°05'14\" 14°25'17\"", -pragueDmsLat, pragueDmsLon},
    {"50°05,5' 14°25,5'", 50 + 5.5 / 60, 14 + 25.5 / 60},
    {"50 05' 14 25'", 50 + 5 / 60.0, 14 + 25 / 60.0},
    // geo URIs.
    {"geo:50.0872,14.4211", 50.0872, 14.4211},
    {"GEO:-33.86,151.21,120.5;u=30", -33.86, 151.21},
    {"geo:50,14;crs=wgs84;u=5", 50, 14},
};

class PlaceReaderForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(PlaceReaderForms, GiveThePlace) {
  const FormCase& c = GetParam();
  const PlaceReading reading = ReadPlace(c.text, *c.letters);
  ASSERT_TRUE(reading.ok()) << "problem " << static_cast<int>(reading.problem);
  EXPECT_NEAR(reading.lat, c.lat, kSumTolerance);
  EXPECT_NEAR(reading.lon, c.lon, kSumTolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceReaderForms, ::testing::ValuesIn(kForms));

struct ProblemCase {
  std::string text;
  PlaceProblem problem;
  const SignLetters* letters = &kEnglish;
};
void PrintTo(const ProblemCase& c, std::ostream* os) {
  *os << c.text;
}

using P = PlaceProblem;
const std::vector<ProblemCase> kProblems = {
    {"", P::kNothingToRead},
    {" \t ", P::kNothingToRead},
    {"90.0001 0", P::kLatitudeRange},
    {"91N 10E", P::kLatitudeRange},
    {"10E 91S", P::kLatitudeRange},
    {"geo:91,0", P::kLatitudeRange},
    {"0 180.5", P::kLongitudeRange},
    {"10N 181W", P::kLongitudeRange},
    {"91,5 14,5", P::kLatitudeRange},  // range wins over the separator's unpaired reading
    {"50°60' 14°0'", P::kMinutesRange},
    {"50°05'60\" 14°0'0\"", P::kSecondsRange},
    {"N 50° 61.5 E 14° 0", P::kMinutesRange},
    {"50N 14S", P::kTwoLatitudes},
    {"50E 14W", P::kTwoLongitudes},
    {"15S 10N", P::kTwoLatitudes, &kCzech},  // Czech S is north
    {"nonsense", P::kUnknownLetter},
    {"50.0872 X 14.4211", P::kUnknownLetter},
    {"50.5N 7.25O", P::kUnknownLetter},  // O means nothing in English
    {"50.0872", P::kUnpairedNumber},
    {"50N", P::kUnpairedNumber},
    {"1 2 3", P::kUnpairedNumber},
    {"50.0872, ", P::kUnpairedNumber},
    {"geo:50", P::kUnpairedNumber},
    {"1,5,2", P::kAmbiguousComma},
    {"10,25,30", P::kAmbiguousComma},
    {"1,2,3,4,5", P::kMalformed},
    {"50.0872; 14.4211; 3", P::kMalformed},
    {"50..0872 14", P::kMalformed},
    {"50. 14", P::kMalformed},
    {"(50, 14)", P::kMalformed},
    {"-50N 14E", P::kMalformed},
    {"N S 50 14", P::kMalformed},
    {"50' 14'", P::kMalformed},
    {"50.5°30' 14°", P::kMalformed},  // a fraction only in the last part
    {"50°30'-5\" 14°", P::kMalformed},
    {"- 50 14", P::kMalformed},
    {"° 50 14", P::kMalformed},
    {"geo:50.1,14.2,3,4", P::kMalformed},
    {"geo:50,14;crs=etrs89", P::kMalformed},
    {"geo: 50,14", P::kMalformed},
    {"geo:50.,14", P::kMalformed},
    {"1.0000000000000000000000000000000000000000000000000000000000000000001 2", P::kMalformed},
    // Invalid UTF-8 is an unknown letter; a control character is no place.
    {"50\xC3 14", P::kUnknownLetter},
    {"50 14\xE2\x80", P::kUnknownLetter},
    {std::string("50\0 14", 6), P::kMalformed},
};

class PlaceReaderProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(PlaceReaderProblems, AreNamed) {
  const ProblemCase& c = GetParam();
  EXPECT_EQ(ReadPlace(c.text, *c.letters).problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceReaderProblems, ::testing::ValuesIn(kProblems));

}  // namespace
}  // namespace tilor::geodesy
