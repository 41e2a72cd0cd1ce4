// Tilor's own corner texts read back: for random points, every notation of
// the corner texts and the hemisphere letters of every shipped catalogue, the
// place reader with those letters gives back the printed digits exactly.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geodesy/goode_projection.h"
#include "geodesy/number_text.h"
#include "geodesy/place_reader.h"
#include "geodesy/tile_corners.h"
#include "i18n/place_messages.h"
#include "i18n/po_catalogue.h"
#include "i18n/translatable_texts.h"
#include "support/test_files.h"

namespace tilor::i18n {
namespace {

constexpr const char* kShippedCodes[] = {"cs", "de", "en", "es", "fr", "pl", "ru"};

geodesy::SignLetters LettersOf(const char* code) {
  const std::optional<PoCatalogue> catalogue =
      PoCatalogue::Load(tilor::testing::ShippedCataloguePath(code));
  EXPECT_TRUE(catalogue.has_value()) << code;
  if (!catalogue) return {};
  return {catalogue->FindById(rsNorthSgn.id).value_or(""),
          catalogue->FindById(rsSouthSgn.id).value_or(""),
          catalogue->FindById(rsEastSgn.id).value_or(""),
          catalogue->FindById(rsWestSgn.id).value_or("")};
}

// The value a printed number stands for: its digits read as a double.
double PrintedValue(long double degrees) {
  const std::string text = geodesy::NumberText(degrees, '.');
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Random points over the whole range, tile corners, the range's ends, and
// points so close to 0 that the corner text takes the exponent form.
std::vector<std::pair<long double, long double>> SamplePoints() {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<long double> lat(-90, 90);
  std::uniform_real_distribution<long double> lon(-180, 180);
  std::uniform_int_distribution<int32_t> tileX(geodesy::kTileXMin, geodesy::kTileXMax);
  std::uniform_int_distribution<int32_t> tileZ(geodesy::kTileZMin, geodesy::kTileZMax);
  std::vector<std::pair<long double, long double>> points = {
      {0, 0}, {90, 180}, {-90, -180}, {8.99322029394808e-6L, -1.5e-7L}, {-3e-9L, 4.25e-6L}};
  for (int i = 0; i < 300; ++i) points.emplace_back(lat(random), lon(random));
  while (points.size() < 400) {
    const geodesy::CornerResult corner =
        geodesy::ConvertCorner({tileX(random), tileZ(random)}, 0, 0, 0);
    if (corner.status == geodesy::kConverted) points.emplace_back(corner.lat_deg, corner.lon_deg);
  }
  return points;
}

TEST(PlaceRoundTrip, CornerTextsOfEveryNotationAndLanguageReadBack) {
  const std::vector<std::pair<long double, long double>> points = SamplePoints();
  for (const char* code : kShippedCodes) {
    const geodesy::SignLetters letters = LettersOf(code);
    for (const char decimalSeparator : {'.', ','}) {
      for (const char* coordSeparator : {", ", " "}) {
        for (const bool signLetters : {true, false}) {
          geodesy::CornerTextOptions options;
          options.decimalSeparator = decimalSeparator;
          options.coordSeparator = coordSeparator;
          options.signLetters = signLetters;
          options.north = letters.north;
          options.south = letters.south;
          options.east = letters.east;
          options.west = letters.west;
          for (const auto& [lat, lon] : points) {
            const std::string text = geodesy::CornerText(lat, lon, options);
            const geodesy::PlaceReading reading = geodesy::ReadPlace(text, letters);
            ASSERT_TRUE(reading.ok())
                << code << ": " << text << " -> " << static_cast<int>(reading.problem);
            ASSERT_EQ(reading.lat, PrintedValue(lat)) << code << ": " << text;
            ASSERT_EQ(reading.lon, PrintedValue(lon)) << code << ": " << text;
          }
        }
      }
    }
  }
}

// The letters of a place are read in the one set that explains them all:
// English letters keep their English meaning in every language (Czech S is
// north, Spanish and French O is west, German O is east), and the language's
// own letters keep theirs.
TEST(PlaceLetters, ThePlaceIsReadInTheOneLetterSetThatExplainsAllItsLetters) {
  for (const char* code : kShippedCodes) {
    const geodesy::SignLetters own = LettersOf(code);
    const geodesy::SignLetters english{"N", "S", "E", "W"};
    for (const auto& [letters, set] : {std::pair{own, "own"}, std::pair{english, "English"}}) {
      for (const int latSign : {+1, -1}) {
        for (const int lonSign : {+1, -1}) {
          const std::string text = "33°55′" + (latSign > 0 ? letters.north : letters.south) +
                                   " 18°25′" + (lonSign > 0 ? letters.east : letters.west);
          const geodesy::PlaceReading reading = geodesy::ReadPlace(text, own);
          ASSERT_TRUE(reading.ok()) << code << " " << set << ": " << text;
          EXPECT_NEAR(reading.lat, latSign * (33 + 55 / 60.0), 1e-12) << code << ": " << text;
          EXPECT_NEAR(reading.lon, lonSign * (18 + 25 / 60.0), 1e-12) << code << ": " << text;
        }
      }
    }
  }
  // Letters that no one set explains (Czech J, English E) are read with both.
  const geodesy::PlaceReading mixed = geodesy::ReadPlace("50J 14E", LettersOf("cs"));
  ASSERT_TRUE(mixed.ok());
  EXPECT_EQ(mixed.lat, -50);
  EXPECT_EQ(mixed.lon, 14);
}

TEST(PlaceMessages, EveryProblemHasItsOwnMessageAndTheLettersFollowTheLanguage) {
  ResetAllToEnglish();
  using geodesy::PlaceProblem;
  std::vector<std::string> messages;
  for (int p = static_cast<int>(PlaceProblem::kNothingToRead);
       p <= static_cast<int>(PlaceProblem::kMalformed); ++p) {
    const std::string message = PlaceProblemMessage(static_cast<PlaceProblem>(p));
    EXPECT_FALSE(message.empty()) << p;
    for (const std::string& earlier : messages) EXPECT_NE(message, earlier) << p;
    messages.push_back(message);
  }
  EXPECT_EQ(PlaceProblemMessage(PlaceProblem::kNone), "");

  EXPECT_EQ(CurrentSignLetters().east, "E");
  SetCurrent(rsEastSgn, "O");
  EXPECT_EQ(CurrentSignLetters().east, "O");
  ResetAllToEnglish();
}

}  // namespace
}  // namespace tilor::i18n
