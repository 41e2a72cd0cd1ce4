// The answer of a place search server read without a network: the places it
// lists, and what makes it no answer at all.
#include "map/places/place_search_reply.h"

#include <gtest/gtest.h>

#include <string>

using tilor::map::FoundPlace;
using tilor::map::kMaxFoundPlaces;
using tilor::map::ReadPlaceSearchReply;

namespace {

// Two places as OpenStreetMap's search lists them (jsonv2, shortened).
constexpr char kTwoPlaces[] = R"([
  {"place_id":1,"licence":"Data © OpenStreetMap contributors","osm_type":"relation",
   "lat":"50.0874654","lon":"14.4212535","category":"boundary","type":"administrative",
   "name":"Praha","display_name":"Praha, Česko","boundingbox":["49.94","50.17","14.22","14.70"]},
  {"place_id":2,"lat":"-33.9248685","lon":"18.4240553","name":"Cape Town",
   "display_name":"Cape Town, Western Cape, South Africa"}
])";

TEST(PlaceSearchReply, ReadsThePlacesInTheServersOrder) {
  // Both coordinates are strings in this reply, and FoundPlace is compared exactly, so the text
  // must parse to the same double as the literal. The first entry also shows that display_name
  // wins over name: "Praha, Česko", not "Praha".
  const auto places = ReadPlaceSearchReply(kTwoPlaces);
  ASSERT_TRUE(places.has_value());
  EXPECT_EQ(*places, (std::vector<FoundPlace>{
                         {"Praha, Česko", 50.0874654, 14.4212535},
                         {"Cape Town, Western Cape, South Africa", -33.9248685, 18.4240553},
                     }));
  // An empty list is still an answer: an empty vector, not nullopt. Blanks around and inside the
  // brackets do no harm.
  EXPECT_EQ(ReadPlaceSearchReply(" [ ] "), std::vector<FoundPlace>{});
}

TEST(PlaceSearchReply, TakesNumbersAndFallsBackToTheShortName) {
  // Bare JSON numbers count like strings, and the ends of the ranges, -90 and 180, are allowed. An
  // entry with neither name is kept with an empty one.
  EXPECT_EQ(ReadPlaceSearchReply(R"([{"lat":-90,"lon":180,"name":"Pole"},{"lat":0.5,"lon":-1}])"),
            (std::vector<FoundPlace>{{"Pole", -90, 180}, {"", 0.5, -1}}));
}

TEST(PlaceSearchReply, ListsAtMostTheFirstTenPlaces) {
  std::string body = "[";
  // The comma goes before each entry but the first, so the body is valid JSON and only the limit
  // can shorten the list. Entries past it are dropped without spoiling the answer.
  for (int i = 0; i < 30; ++i) body += (i ? "," : "") + std::string(R"({"lat":1,"lon":2})");
  body += "]";
  const auto places = ReadPlaceSearchReply(body);
  ASSERT_TRUE(places.has_value());
  EXPECT_EQ(places->size(), kMaxFoundPlaces);
}

TEST(PlaceSearchReply, AnythingElseIsNoAnswer) {
  // Each body must give nullopt, which callers can tell from the empty list. A NaN compares false
  // with both ends of a range, so a plain "below or above" test would let "nan" through; 1e999 is
  // too large for a double.
  for (const char* body : {
           "",
           "<html>Bad Gateway</html>",
           R"({"error":{"code":400,"message":"Nothing to search for."}})",  // an object
           R"([{"lat":"50.1","lon":"14.4"})",                               // cut short
           R"([{"lat":"50.1","lon":"14.4"}] trailing)",
           R"(["Praha"])",  // no object
           R"([{"lon":"14.4","display_name":"no latitude"}])",
           R"([{"lat":"50.1","lon":null}])",
           R"([{"lat":"91","lon":"14.4"}])",  // beyond the pole
           R"([{"lat":"50.1","lon":"-180.5"}])",
           R"([{"lat":"50,1","lon":"14.4"}])",  // a comma is no decimal point here
           R"([{"lat":"50.1 N","lon":"14.4"}])",
           R"([{"lat":"nan","lon":"14.4"}])",
           R"([{"lat":"1e999","lon":"14.4"}])",
       }) {
    EXPECT_EQ(ReadPlaceSearchReply(body), std::nullopt) << body;
  }
}

}  // namespace
