// World file names of a route.

#include "cli/world_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tilor::cli {
namespace {

TEST(ParseWorldFileName, ReadsTheTileFromTheNameWithOrWithoutAFolder) {
  // Each number is a sign and six digits, zero included, and leading folders are ignored.
  const std::vector<std::pair<std::string, TileNumbers>> valid = {
      {"w-005995+013000.w", {-5995, 13000}},
      {"w+000100+013000.w", {100, 13000}},
      {"w-000001-000002.w", {-1, -2}},
      {"w+000000+000000.w", {0, 0}},
      {"route/world/w-016384+016383.w", {-16384, 16383}},
      {"/abs/w+003161+007915.w", {3161, 7915}},
  };
  for (const auto& [name, tile] : valid) {
    const std::optional<TileNumbers> parsed = ParseWorldFileName(name);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(*parsed, tile) << name;
  }
}

TEST(ParseWorldFileName, RefusesOtherNames) {
  // Near misses, such as five or seven digits, a wrong sign character, an upper-case letter, a
  // longer or absent extension, or a trailing slash. The last entry is the X,Z form of a tile,
  // which is not a file name.
  for (const std::string name :
       {"", "w-5995+13000.w", "w-0005995+013000.w", "w-005995+013000.wx", "w-005995+013000",
        "W-005995+013000.w", "w-00599a+013000.w", "w 005995+013000.w", "w-005995*013000.w",
        "w-005995+013000.W", "w-005995+013000.w/", "x-005995+013000.w", "-5995,13000"}) {
    EXPECT_FALSE(ParseWorldFileName(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace tilor::cli
