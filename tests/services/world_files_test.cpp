// A route folder's world files: their tiles in the order of their names,
// and the entries meant as world files that are skipped, with the reason.

#include "services/world_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace tilor::services {
namespace {

TEST(WorldFiles, TilesInTheOrderOfTheirNamesAndSkippedEntriesWithTheirReason) {
  tilor::testing::TemporaryFolder folder;
  // A longer name than six digits sorts the folder by the names themselves.
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"w-000001+000002.w", "w+000002-000001.w", "w-000001-000002.w",
                                 "w+000000+000000.w"},
        std::vector<std::string>{"w-1000000+000002.w", "w+000002-000001.w", "w-000001+000002.w"}}) {
    tilor::testing::TemporaryFolder route;
    for (const std::string& name : names) route.Write(name, "");
    route.Write("notes.txt", "");
    route.MakeDir("w+000003+000003.w");  // a folder, not a file: left out without a word
    std::filesystem::create_symlink("w-000009+000009.w", route.File("w-000009+000009.w"));
    route.Write("W-000004+000004.w", "");
    route.Write(" w-000005+000005.w", "");

    const WorldFileTiles found = ListWorldFileTiles(route.path());
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> listed;
    for (const geodesy::TileNumbers& tile : found.tiles)
      listed.push_back(geodesy::WorldFileName(tile));
    EXPECT_EQ(listed, sorted);

    std::vector<std::pair<std::string, SkippedWorldFile::Reason>> skipped;
    for (const SkippedWorldFile& entry : found.skipped) {
      skipped.emplace_back(entry.name, entry.reason);
      EXPECT_EQ(entry.systemMessage.empty(),
                entry.reason == SkippedWorldFile::Reason::kNotWorldFileName);
    }
    std::sort(skipped.begin(), skipped.end());
    const std::vector<std::pair<std::string, SkippedWorldFile::Reason>> expected = {
        {" w-000005+000005.w", SkippedWorldFile::Reason::kNotWorldFileName},
        {"W-000004+000004.w", SkippedWorldFile::Reason::kNotWorldFileName},
        {"w-000009+000009.w", SkippedWorldFile::Reason::kCannotExamine}};
    EXPECT_EQ(skipped, expected);
  }
  EXPECT_THROW(ListWorldFileTiles(folder.File("none")), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace tilor::services
