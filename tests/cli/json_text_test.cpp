// The JSON pieces of the command line's output.

#include "cli/json_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace tilor::cli {
namespace {

TEST(JsonText, NumbersAreTheShortestTextThatReadsBack) {
  EXPECT_EQ(JsonNumber(0.1), "0.1");
  // This value needs all 17 significant digits to read back as the same double, while 0.1 above
  // must not grow to 0.10000000000000001.
  EXPECT_EQ(JsonNumber(2046.6646382800798), "2046.6646382800798");
  EXPECT_EQ(JsonNumber(-90), "-90");
  EXPECT_EQ(JsonNumber(1e-6), "1e-06");
  // JSON has no notation for NaN or infinity, so both become null and the output stays parseable.
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonText, StringsEscapeQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(JsonString("w-005995+013000"), "\"w-005995+013000\"");
  EXPECT_EQ(JsonString("a\"b\\c\n\x01\x1f"), "\"a\\\"b\\\\c\\u000a\\u0001\\u001f\"");
  EXPECT_EQ(JsonString("Stra\xC3\x9F"
                       "e"),
            "\"Stra\xC3\x9F"
            "e\"");
}

TEST(JsonText, ObjectsAndArraysSeparateTheirItems) {
  EXPECT_EQ(JsonObject({}), "{}");
  EXPECT_EQ(JsonObject({{"x", JsonInteger(-5995)}, {"name", JsonString("A")}}),
            "{\"x\": -5995, \"name\": \"A\"}");
  EXPECT_EQ(JsonArray({}), "[]");
  // Items are finished JSON texts and are joined unchanged, so "1" appears as a number without
  // quotes.
  EXPECT_EQ(JsonArray({"1", kJsonNull}), "[1, null]");
}

}  // namespace
}  // namespace tilor::cli
