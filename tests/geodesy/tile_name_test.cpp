// Tile names and world file names, and reading them back.

#include "geodesy/tile_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "geodesy/tile_corners.h"

namespace tilor::geodesy {
namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// The sign is written even for zero and positive numbers, so 0 gives +000000. Six digits are a
// minimum width and not a limit: -5 is padded to -000005, while 1000000 keeps its seven digits.
TEST(TileName, SignsAndPadsBothNumbers) {
  const struct {
    TileNumbers tile;
    const char* name;
  } cases[] = {
      {{-123, 14000}, "w-000123+014000"},  {{0, 7914}, "w+000000+007914"},
      {{3161, 16384}, "w+003161+016384"},  {{-16384, 9999}, "w-016384+009999"},
      {{-5995, 13000}, "w-005995+013000"}, {{-5, 14000}, "w-000005+014000"},
      {{1, -5}, "w+000001-000005"},        {{-999999, -999999}, "w-999999-999999"},
      {{1000000, -1234567}, "w+1000000-1234567"},
      {{kInt32Min, kInt32Max}, "w-2147483648+2147483647"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TileName(c.tile), c.name) << c.tile.x << " " << c.tile.z;
    EXPECT_EQ(WorldFileName(c.tile), std::string(c.name) + ".w");
  }
}

// Name -> read gives the tile back: every X of the world and its negative
// with Z at its bounds and theirs, every Z likewise, and numbers of every
// length of either sign up to the int32 limits.
TEST(TileName, ReadsBackEveryTileOfTheWorldAndEverySixDigitNumber) {
  // False covers both kinds of failure, a name the parser refuses and a name read back as another
  // tile.
  const auto roundTrip = [](TileNumbers tile) {
    const std::optional<TileNumbers> read = ParseWorldFileName(WorldFileName(tile));
    return read.has_value() && *read == tile;
  };
  // One number runs through its whole range while the other stays at its bounds, which avoids
  // testing every X and Z pair. ASSERT ends the test at the first failure, so a broken format does
  // not print a message for each tile.
  for (int32_t x = kTileXMin; x <= kTileXMax; ++x) {
    for (const int32_t z : {kTileZMin, kTileZMax, -kTileZMin, -kTileZMax}) {
      ASSERT_TRUE(roundTrip({x, z})) << x << " " << z;
      ASSERT_TRUE(roundTrip({-x, z})) << -x << " " << z;
    }
  }
  for (int32_t z = kTileZMin; z <= kTileZMax; ++z) {
    for (const int32_t x : {kTileXMin, kTileXMax, -kTileXMin, -kTileXMax}) {
      ASSERT_TRUE(roundTrip({x, z})) << x << " " << z;
      ASSERT_TRUE(roundTrip({x, -z})) << x << " " << -z;
    }
  }
  // The counter is 64 bits wide because the step after 1000000000 gives 10000000000, which an
  // int32_t cannot hold. Values on both sides of each power catch a change of length: 999999 fills
  // the six digits exactly and 1000000 needs a seventh.
  for (int64_t power = 1; power <= kInt32Max; power *= 10) {
    for (const int64_t n : {power - 1, power, power + 1, 7 * power, -power, -(power + 1)}) {
      // Drops 7 * 1000000000, the one candidate that does not fit in an int32_t.
      if (n < kInt32Min || n > kInt32Max) continue;
      const auto value = static_cast<int32_t>(n);
      EXPECT_TRUE(roundTrip({value, -value})) << n;
      EXPECT_TRUE(roundTrip({-value, value})) << n;
    }
  }
  // The limits have their own loop using n unnegated, since -kInt32Min overflows an int32_t.
  for (const int32_t n : {kInt32Min, kInt32Min + 1, kInt32Max - 1, kInt32Max}) {
    EXPECT_TRUE(roundTrip({n, n})) << n;
    EXPECT_TRUE(roundTrip({n, 0})) << n;
  }
}

// A relative or absolute folder before the name leaves the numbers read from it unchanged.
TEST(TileName, WorldFileNameIsReadWithOrWithoutAFolder) {
  const std::pair<const char*, TileNumbers> cases[] = {
      {"w-005995+013000.w", {-5995, 13000}},
      {"route/world/w-016384+016383.w", {-16384, 16383}},
      {"/abs/w+003161+007915.w", {3161, 7915}},
  };
  for (const auto& [name, tile] : cases) {
    const std::optional<TileNumbers> read = ParseWorldFileName(name);
    ASSERT_TRUE(read.has_value()) << name;
    EXPECT_EQ(*read, tile) << name;
  }
}

// Only the names TileName writes are read: anything else would make two
// names for one tile.
TEST(TileName, RefusesNamesItDoesNotWrite) {
  // Several of these would otherwise be second spellings of a valid tile: w-5995 and w-0005995
  // both mean -5995, and w-000000 means the same as w+000000. 2147483648 and -2147483649 lie one
  // past the int32_t limits and must be refused, not wrapped.
  for (const char* name :
       {"", "w", "w.w", "w-5995+13000.w", "w-0005995+013000.w", "w-005995+013000.wx",
        "w-005995+013000", "W-005995+013000.w", "w-00599a+013000.w", "w 005995+013000.w",
        "w-005995*013000.w", "w-005995+013000.W", "w-005995+013000.w/", "x-005995+013000.w",
        "-5995,13000", "w+-000005+000001.w", "w+000001+-000005.w", "w-000000+000001.w",
        "w+2147483648+000000.w", "w-2147483649+000000.w", "w+12345678901+000000.w",
        "w-005995+013000 .w", "w-005995+013000.w "}) {
    EXPECT_FALSE(ParseWorldFileName(name).has_value()) << '"' << name << '"';
  }
  // The two parsers do not accept each other's names: this one wants the bare tile name,
  // ParseWorldFileName needs the .w ending.
  EXPECT_FALSE(ParseTileName("w-005995+013000.w").has_value());
  EXPECT_EQ(ParseTileName("w-005995+013000"), (TileNumbers{-5995, 13000}));
}

}  // namespace
}  // namespace tilor::geodesy
