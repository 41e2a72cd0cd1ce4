// tilor-cli export: one tile as the window writes it, several tiles in one
// file, world folders, and refusals that leave no file behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// The name of tile -5995 13000. A file with this one tile also carries it as the name of the
// dataset.
constexpr char kExampleName[] = "w-005995+013000";

// Reads the reference file for tile -5995 13000; the extension is given without its dot. Tests
// compare whole files with it, so a change of a single byte in the export shows up.
std::string Golden(const std::string& extension) {
  return testing::ReadFile(testing::DataPath("export", "tile_-5995_13000." + extension));
}

TEST(ExportCommand, OneTileWritesTheBytesOfTheWindow) {
  testing::TemporaryFolder folder;
  for (const std::string extension : {"gpx", "kml"}) {
    // Four spellings of one tile: numbers, a world file name, a path that ends in such a name, and
    // a number with a plus sign. No such world file is created here, so the tile must come from
    // the name alone.
    for (const std::string tile :
         {"-5995,13000", "w-005995+013000.w", "route/world/w-005995+013000.w", "-5995,+13000"}) {
      // All spellings use the same path, so from the second round on the export also has to
      // replace an existing file.
      const std::string path = folder.File("tile." + extension);
      const testing::CliRun run = RunCommand({"export", "--" + extension, path, tile});
      ASSERT_EQ(run.status, kExitSuccess) << tile << run.err;
      // The message says "1 tile" in the singular; the two-tile test below expects the plural.
      EXPECT_EQ(run.out, "Wrote 1 tile to " + path + "\n");
      EXPECT_EQ(testing::ReadFile(path), Golden(extension)) << tile;
    }
  }
}

TEST(ExportCommand, DashWritesTheFileToStandardOutputOnly) {
  for (const std::string extension : {"gpx", "kml"}) {
    const testing::CliRun one = RunCommand({"export", "--" + extension, "-", "-5995,13000"});
    ASSERT_EQ(one.status, kExitSuccess) << one.err;
    EXPECT_EQ(one.out, Golden(extension));
    // With "-" the "Wrote" message must not appear on either stream, because the output may be
    // piped into another program.
    EXPECT_EQ(one.err, "");
    // Coordinates and a world file name may be mixed in one command.
    const testing::CliRun route =
        RunCommand({"export", "--" + extension, "-", "-5995,13000", "w-005994+013000.w"});
    ASSERT_EQ(route.status, kExitSuccess) << route.err;
    EXPECT_EQ(route.out,
              testing::ReadFile(testing::DataPath("cli", "route_two_tiles." + extension)));
  }
  // A command that took "-" for a file name would have created it in the working directory.
  EXPECT_FALSE(std::filesystem::exists("-"));
}

TEST(ExportCommand, NameReplacesTheDatasetNameOnly) {
  testing::TemporaryFolder folder;
  for (const std::string extension : {"gpx", "kml"}) {
    const std::string path = folder.File("named." + extension);
    // The name holds all three characters that XML text needs escaped here: &, < and >.
    ASSERT_EQ(RunCommand({"export", "--name", "R&D <test>", "--" + extension, path, "-5995,13000"})
                  .status,
              kExitSuccess);
    // The expected file is the reference with a single change: the first name element, which is
    // the dataset's, is replaced. Later uses of the tile name stay as they are, so an export that
    // renamed the tile too would fail. If the reference lacked the element, find would return npos
    // and replace would throw.
    std::string expected = Golden(extension);
    const std::string name = std::string("<name>") + kExampleName + "</name>";
    expected.replace(expected.find(name), name.size(), "<name>R&amp;D &lt;test&gt;</name>");
    EXPECT_EQ(testing::ReadFile(path), expected) << extension;
  }
}

TEST(ExportCommand, SeveralTilesWriteOneFile) {
  testing::TemporaryFolder folder;
  for (const std::string extension : {"gpx", "kml"}) {
    const std::string path = folder.File("route." + extension);
    const testing::CliRun run =
        RunCommand({"export", "--" + extension, path, "-5995,13000", "w-005994+013000.w"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "Wrote 2 tiles to " + path + "\n");
    // The same reference file serves the test with "-", so a file and standard output must get
    // identical bytes.
    EXPECT_EQ(testing::ReadFile(path),
              testing::ReadFile(testing::DataPath("cli", "route_two_tiles." + extension)));
  }
}

TEST(ExportCommand, FilesOfSeveralTilesPassTheSchemas) {
  testing::TemporaryFolder folder;
  // North and south of the equator, east and west, a Mollweide lobe, and a
  // name that needs escapes.
  const std::vector<std::string> tiles = {"-5995,13000", "-6000,14900", "-9500,9000", "1000,11000"};
  // The pair type is spelled out because nested braces alone would not tell the loop what its
  // elements are.
  for (const auto& [extension, schema] : std::vector<std::pair<std::string, std::string>>{
           {"gpx", "gpx.xsd"}, {"kml", "ogckml22.xsd"}}) {
    const std::string path = folder.File("route." + extension);
    // Options go first and the tiles are appended, so the same tile list can be used for both
    // formats.
    std::vector<std::string> args = {"export", "--name", "Route & <co>", "--" + extension, path};
    args.insert(args.end(), tiles.begin(), tiles.end());
    ASSERT_EQ(RunCommand(args).status, kExitSuccess);
    // The schema also checks the order and the types of the elements, which a mere parse would
    // not.
    const testing::XmllintResult lint = testing::ValidateFile(path, schema);
    EXPECT_EQ(lint.status, 0) << extension << "\n" << lint.output;
  }
}

TEST(ExportCommand, AFailingTileIsNamedAndNoFileIsWritten) {
  testing::TemporaryFolder folder;
  const std::string fresh = folder.File("fresh.kml");
  // The first tile is valid and the other two are not. Both bad tiles must be reported, in the
  // order given, and the good one must not lead to a file with part of the route.
  const testing::CliRun run =
      RunCommand({"export", "--kml", fresh, "-5995,13000", "-9021,8349", "0,0"});
  EXPECT_EQ(run.status, kExitRefused);
  // The messages use the padded tile name even though the tiles were typed as numbers: -9021,8349
  // becomes w-009021+008349.
  EXPECT_EQ(run.err,
            "w-009021+008349: ERROR!!! Tile out of world map!\n"
            "w+000000+000000: ERROR!!! Out of world borders (out of quad tree index)!!!\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(fresh));

  // An existing file keeps its bytes.
  const std::string existing = folder.File("existing.gpx");
  // Text that no export would write, so that any rewriting of the file is noticed.
  testing::WriteFile(existing, "old");
  EXPECT_EQ(RunCommand({"export", "--gpx", existing, "-9021,8349"}).status, kExitRefused);
  EXPECT_EQ(testing::ReadFile(existing), "old");
}

TEST(ExportCommand, AFileThatCannotBeCreatedIsRefused) {
  testing::TemporaryFolder folder;
  // The folder in this path is never created, so the export can't create the file and must not
  // make the folder on its own.
  const std::string path = folder.File("no-such-folder/tile.gpx");
  const testing::CliRun run = RunCommand({"export", "--gpx", path, "-5995,13000"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "tilor-cli export: Unable to create file \"" + path +
                         "\": The folder does not exist.\n");
}

TEST(ExportCommand, AWriteProtectedFileIsRefusedAndKept) {
  testing::TemporaryFolder folder;
  const std::string path = folder.File("route.kml");
  testing::WriteFile(path, "old");
  // Mode 0444 leaves read permission alone. On POSIX systems a rename over the file would still be
  // possible, since that depends on the folder's permissions; hence the bytes are compared at the
  // end as well as the message.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const testing::CliRun run = RunCommand({"export", "--kml", path, "-5995,13000", "-5994,13000"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "tilor-cli export: Unable to create file \"" + path +
                         "\": The file is write-protected.\n");
  EXPECT_EQ(testing::ReadFile(path), "old");
}

TEST(ExportCommand, APipeAsTheFileIsRefusedAndKept) {
  testing::TemporaryFolder folder;
  const std::string path = folder.File("pipe.kml");
  // Opening a pipe for writing normally waits for a reader, and there is none here, so the file
  // type has to be checked before the file is opened.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  const testing::CliRun run = RunCommand({"export", "--kml", path, "-5995,13000"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "tilor-cli export: Unable to create file \"" + path +
                         "\": It is a device, a pipe or a socket, not a regular file.\n");
  EXPECT_EQ(run.out, "");
  // The path must still be a pipe: an export that moved a finished file into place would have
  // replaced it with a regular one.
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST(ExportCommand, AFileNameTooLongIsRefusedWithItsCause) {
  testing::TemporaryFolder folder;
  // 300 letters and ".gpx" make a name of 304 bytes, above the 255 bytes that common Linux file
  // systems allow for one name.
  const std::string path = folder.File(std::string(300, 'n') + ".gpx");
  const testing::CliRun run = RunCommand({"export", "--gpx", path, "-5995,13000"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "tilor-cli export: Unable to create file \"" + path +
                         "\": The file name is too long.\n");
}

TEST(ExportCommand, DashWritesTheFileToStandardOutputAlone) {
  for (const std::string extension : {"gpx", "kml"}) {
    const testing::CliRun one = RunCommand({"export", "--" + extension, "-", "-5995,13000"});
    ASSERT_EQ(one.status, kExitSuccess) << one.err;
    // Since the whole output must equal the reference, no message may be mixed into it.
    EXPECT_EQ(one.out, Golden(extension));
    const testing::CliRun route =
        RunCommand({"export", "--" + extension, "-", "-5995,13000", "w-005994+013000.w"});
    ASSERT_EQ(route.status, kExitSuccess) << route.err;
    EXPECT_EQ(route.out,
              testing::ReadFile(testing::DataPath("cli", "route_two_tiles." + extension)));
  }
  // A refused tile is found before anything is written.
  const testing::CliRun refused = RunCommand({"export", "--kml", "-", "-5995,13000", "0,0"});
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_EQ(refused.out, "");
}

TEST(ExportCommand, AFullStandardOutputIsReportedWithItsCause) {
  // On Linux /dev/full can be opened, but each write to it fails as if the disk were full. The
  // stream buffers, so the error may show up only when the data is flushed.
  std::ofstream full("/dev/full");
  ASSERT_TRUE(full.is_open());
  std::ostringstream err;
  // Calls RunCli directly because the test has to supply the output stream itself, with a string
  // stream to catch the message.
  EXPECT_EQ(RunCli({"export", "--kml", "-", "-5995,13000", "-5994,13000"}, full, err),
            kExitRefused);
  EXPECT_EQ(err.str(), "tilor-cli: Unable to write to the standard output: The disk is full.\n");
}

// Dataset names as a user may type or paste them: every file parses, in
// either format, for one tile and for a route, and names the dataset with the
// valid characters of the name.
TEST(ExportCommand, EveryDatasetNameGivesAFileThatParses) {
  // U+FFFD, the replacement character, as its three UTF-8 bytes.
  const std::string fffd = "\xEF\xBF\xBD";
  const std::string longName(128 * 1024, 'n');
  // The label identifies the case in failure messages. The name itself would not do, as it may be
  // invalid UTF-8 or 128 KiB long.
  struct NameCase {
    const char* what;
    std::string name;
    std::string read;  // the name as a parser reads it back
  };
  // Bytes that are not valid UTF-8 become U+FFFD: one for the truncated sequence, but one for each
  // of the six bytes of the encoded surrogates. Characters that XML 1.0 forbids, such as U+FFFE
  // and the control characters used here, are dropped, while 0x7F is allowed and stays. Some
  // literals are split after a hex escape because a following "e" or "b" would be read as another
  // hex digit.
  const std::vector<NameCase> cases = {
      {"Latin-1 byte",
       "Stra\xDF"
       "e",
       "Stra" + fffd + "e"},
      {"truncated sequence", "Ende \xE2\x82", "Ende " + fffd},
      {"U+FFFE and U+FFFF",
       "a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF",
       "ab"},
      {"encoded surrogate", "\xED\xA0\xBD\xED\xB8\x80", fffd + fffd + fffd + fffd + fffd + fffd},
      {"C0 controls", "a\x01\x02\x1B[0mb\x7F", "a[0mb\x7F"},
      {"markup", "</name><evil attr=\"1\"/>&amp;<!-- x -->]]>",
       "</name><evil attr=\"1\"/>&amp;<!-- x -->]]>"},
      {"128 KiB", longName, longName},
  };
  testing::TemporaryFolder folder;
  for (const NameCase& c : cases) {
    for (const std::string extension : {"gpx", "kml"}) {
      // The first list is written with its type, and the second takes its type from it. One tile
      // and two tiles are both tried because the name must survive in either kind of file.
      for (const std::vector<std::string>& tiles :
           {std::vector<std::string>{"-5995,13000"}, {"-5995,13000", "-5994,13000"}}) {
        // Adds the case, the format and the number of tiles to each failure in this round.
        SCOPED_TRACE(std::string(c.what) + " " + extension + " " + std::to_string(tiles.size()));
        const std::string path = folder.File("named." + extension);
        std::vector<std::string> args = {"export", "--name", c.name, "--" + extension, path};
        args.insert(args.end(), tiles.begin(), tiles.end());
        const testing::CliRun run = RunCommand(args);
        ASSERT_EQ(run.status, kExitSuccess) << run.err;
        const testing::XmllintResult lint = testing::ValidateFile(path, "");
        // The output is cut to 500 characters, since an error message may quote the 128 KiB name.
        EXPECT_EQ(lint.status, 0) << lint.output.substr(0, 500);

        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(path.c_str()));
        // pugixml leaves out the XML declaration by default, so the first child is the root
        // element.
        const pugi::xml_node root = document.first_child();
        // GPX holds the dataset name in metadata, KML in the Folder under the root. If the element
        // is missing, pugixml returns an empty node whose child value is an empty string, so the
        // comparison below fails without a crash.
        const pugi::xml_node named =
            extension == "gpx" ? root.child("metadata") : root.child("Folder");
        EXPECT_EQ(std::string(named.child_value("name")), c.read);
      }
    }
  }
}

TEST(ExportCommand, WorldDirTakesEveryWorldFileSortedByName) {
  testing::TemporaryFolder folder;
  const std::string world = folder.File("world");
  std::filesystem::create_directory(world);
  // World files in no particular order, and names that are not world files.
  for (const std::string name : {"w-005995+013001.w", "w-005994+013000.w", "w+000100+013000.w",
                                 "w-005995+013000.w", "w-000000+013000.w", "w-005995+013002.w.bak",
                                 "notes.txt", "W-005995+013003.w", "w-05995+013003.w"}) {
    testing::WriteFile(world + "/" + name, "");
  }
  // A folder with a valid world file name must not be taken for a world file.
  std::filesystem::create_directory(world + "/w-005995+013004.w");

  const std::string path = folder.File("route.kml");
  const testing::CliRun run = RunCommand({"export", "--kml", path, "--world-dir", world});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // Four of the nine files count. The others fail on a negative zero, a further extension, a
  // different name, a capital W, or five digits instead of six.
  EXPECT_EQ(run.out, "Wrote 4 tiles to " + path + "\n");
  const std::string kml = testing::ReadFile(path);
  // '+' sorts before '-': the names' order, not the numbers'.
  const std::vector<std::string> order = {"w+000100+013000", "w-005994+013000", "w-005995+013000",
                                          "w-005995+013001"};
  // The dataset of a world folder with several tiles is named "tiles". The search for the tiles
  // starts there.
  size_t at = kml.find("<name>tiles</name>");
  ASSERT_NE(at, std::string::npos);
  for (const std::string& name : order) {
    // Each search starts at the previous hit, so the names must be found in this order and not
    // just somewhere in the file.
    const size_t next = kml.find("<name>" + name + "</name>", at);
    ASSERT_NE(next, std::string::npos) << name;
    at = next;
  }
  // These three numbers occur solely in entries that must be skipped: the backup file, the two
  // misspelt names and the folder.
  EXPECT_EQ(kml.find("013002"), std::string::npos);
  EXPECT_EQ(kml.find("013003"), std::string::npos);
  EXPECT_EQ(kml.find("013004"), std::string::npos);
}

// One entry that cannot be examined, or a name that is almost a world file
// name, costs a warning that names it; the other world files are written.
TEST(ExportCommand, WorldDirSkipsEntriesItCannotUseWithAWarning) {
  testing::TemporaryFolder folder;
  const std::string world = folder.File("world");
  std::filesystem::create_directory(world);
  testing::WriteFile(world + "/w-005995+013000.w", "");
  // Two symbolic links that point to each other. Following either one ends in an error, so the
  // file type can't be found out.
  ASSERT_EQ(::symlink("w-005995+013002.w", (world + "/w-005995+013001.w").c_str()), 0);
  ASSERT_EQ(::symlink("w-005995+013001.w", (world + "/w-005995+013002.w").c_str()), 0);
  // Both names differ slightly from a world file name, one in its capitals and the next in a
  // trailing space. Such names get a warning because the user probably expects the tile in the
  // file.
  testing::WriteFile(world + "/W-005995+013003.W", "");
  testing::WriteFile(world + "/w-005995+013004.w ", "");
  testing::WriteFile(world + "/notes.txt", "");

  const std::string path = folder.File("tile.gpx");
  const testing::CliRun run = RunCommand({"export", "--gpx", path, "--world-dir", world});
  // Skipped entries don't change the status, so a script sees the problem on standard error alone.
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // One usable world file remains, and the result must equal the export of that single tile.
  EXPECT_EQ(testing::ReadFile(path), Golden("gpx"));
  for (const std::string name :
       {"\"w-005995+013001.w\": cannot be examined", "\"w-005995+013002.w\": cannot be examined",
        "\"W-005995+013003.W\": not a world file name",
        "\"w-005995+013004.w \": not a world file name"}) {
    // Each warning is searched for on its own, because a folder may list its entries in any order.
    EXPECT_NE(run.err.find("tilor-cli export: warning: skipped " + name), std::string::npos)
        << name << "\n"
        << run.err;
  }
  // A name that is nothing like a world file's is passed over silently, so an ordinary world
  // folder with other files causes no noise.
  EXPECT_EQ(run.err.find("notes.txt"), std::string::npos) << run.err;
}

TEST(ExportCommand, AWorldDirWithOneWorldFileWritesTheWindowsFile) {
  testing::TemporaryFolder folder;
  testing::WriteFile(folder.File("w-005995+013000.w"), "");
  const std::string path = folder.File("tile.gpx");
  // Here --world-dir comes before --gpx, the reverse of the tests above, so the order of the
  // options must not matter.
  ASSERT_EQ(RunCommand({"export", "--world-dir", folder.path(), "--gpx", path}).status,
            kExitSuccess);
  // The dataset is then named after the tile and not "tiles", as the reference file shows.
  EXPECT_EQ(testing::ReadFile(path), Golden("gpx"));
}

TEST(ExportCommand, AWorldDirWithoutWorldFilesIsAUsageError) {
  testing::TemporaryFolder folder;
  testing::WriteFile(folder.File("notes.txt"), "");
  const testing::CliRun run =
      RunCommand({"export", "--gpx", folder.File("x.gpx"), "--world-dir", folder.path()});
  // An empty selection counts as a wrong command line, so the status is the one for usage errors
  // and not the one for a refused file.
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_NE(run.err.find("--world-dir \"" + folder.path() + "\" holds no world files"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("x.gpx")));
}

}  // namespace
}  // namespace tilor::cli
