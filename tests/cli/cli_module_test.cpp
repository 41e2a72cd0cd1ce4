// The program itself: which libraries each command loads, the module's
// absence, and --version against the window's.

#include "cli/cli_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

// A status of -1 lies outside the 0 to 255 that a shell reports, so a run that never started, or
// whose status line is lost, cannot pass for any exit status a test expects.
struct ProgramRun {
  std::string said;  // standard error, then standard output when both are kept
  int status = -1;
};

// Runs `command` through the shell, keeping what it writes where `command`
// sends it to this pipe.
ProgramRun RunShell(const std::string& command) {
  // The echo is a command of its own after the semicolon, so redirections inside `command` leave
  // it alone: even with output sent to /dev/null, the status line still reaches the pipe.
  FILE* pipe = ::popen((command + "; echo \"status=$?\"").c_str(), "r");
  if (pipe == nullptr) return {};
  ProgramRun run;
  char piece[4096];
  while (const size_t got = std::fread(piece, 1, sizeof piece, pipe)) run.said.append(piece, got);
  ::pclose(pipe);
  // The last match is taken because the program may print "status=" itself. From
  // "abc\nstatus=0\n", stoi reads 0 and stops at the line break, and the erase leaves "abc\n".
  const size_t at = run.said.rfind("status=");
  if (at == std::string::npos) return run;
  run.status = std::stoi(run.said.substr(at + 7));
  run.said.erase(at);
  return run;
}

// Keeps spaces and dollar signs in a path from the shell. The word itself must hold no single
// quote, which would end the quoting early.
std::string Quote(const std::string& word) {
  return "'" + word + "'";
}

// The shared objects the loader started while the program ran (LD_DEBUG
// names each one as it calls its initialisers), dlopen()ed ones included.
std::vector<std::string> LoadedLibraries(const std::string& program, const std::string& args) {
  // The order of the redirections matters: standard error is first pointed at the pipe, where the
  // loader's trace goes, and only then is standard output dropped. The other way round, both would
  // be dropped.
  const ProgramRun run =
      RunShell("LD_DEBUG=libs " + Quote(program) + " " + args + " 2>&1 >/dev/null");
  // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that returns
  // void.
  EXPECT_EQ(run.status, 0) << run.said;
  std::vector<std::string> libraries;
  const std::string marker = "calling init: ";
  // Each marker is followed by a path up to the line's end: "calling init: /usr/lib/libgdal.so"
  // yields "/usr/lib/libgdal.so". On a last line without a break the length is huge, and substr
  // cuts it to what is there.
  for (size_t at = run.said.find(marker); at != std::string::npos;
       at = run.said.find(marker, at + 1)) {
    const size_t start = at + marker.size();
    libraries.push_back(run.said.substr(start, run.said.find('\n', start) - start));
  }
  return libraries;
}

// Matches a part of the path, so the folder and any version suffix of a library play no role.
bool AnyNamed(const std::vector<std::string>& libraries, const std::string& part) {
  for (const std::string& library : libraries) {
    if (library.find(part) != std::string::npos) return true;
  }
  return false;
}

// GDAL, the module that brings it, and what libosmium's readers need.
const std::vector<std::string> kHeavyLibraries = {"libgdal", kCliModuleFileName, "libexpat",
                                                  "libbz2", "libproj"};

TEST(CliModuleLoading, OneShotCommandsLoadNeitherGdalNorTheModule) {
  testing::TemporaryFolder folder;
  const std::vector<std::string> commands = {
      "corners -5995 13000", "locate '50.1 14.4'", "--version",
      "export --gpx " + Quote(folder.File("tile.gpx")) + " -5995,13000"};
  for (const std::string& args : commands) {
    const std::vector<std::string> libraries = LoadedLibraries(TILOR_CLI_PATH, args);
    // The check sees the program's own libraries at all.
    EXPECT_TRUE(AnyNamed(libraries, "libtilor-i18n-core")) << args;
    for (const std::string& heavy : kHeavyLibraries) {
      EXPECT_FALSE(AnyNamed(libraries, heavy)) << args << " loads " << heavy;
    }
  }
}

// The counterpart of the test above: it shows that these two names do turn up in the trace when
// the libraries are loaded, so their absence there means something.
TEST(CliModuleLoading, AFileCommandLoadsTheModuleAndGdal) {
  const std::vector<std::string> libraries = LoadedLibraries(
      TILOR_CLI_PATH, "cover " + Quote(testing::DataPath("cli", "route_two_tiles.kml")));
  EXPECT_TRUE(AnyNamed(libraries, kCliModuleFileName));
  EXPECT_TRUE(AnyNamed(libraries, "libgdal"));
}

// The program copied alone into a folder, with the build's catalogues.
class MissingModule : public ::testing::Test {
 protected:
  MissingModule() {
    namespace fs = std::filesystem;
    const fs::path built(TILOR_CLI_PATH);
    program_ = folder_.File(built.filename().string());
    fs::copy_file(built, program_);
    // The link lets the copy speak other languages, which the German case below relies on, while
    // the module stays absent from the folder.
    fs::create_directory_symlink(built.parent_path() / "languages", folder_.File("languages"));
  }
  // `environment` is a variable assignment in front of the program, so it holds for this run
  // alone. Both output streams end up in `said`, so messages can be searched there.
  ProgramRun Run(const std::string& environment, const std::string& args) const {
    return RunShell(environment + " " + Quote(program_) + " " + args + " 2>&1");
  }
  testing::TemporaryFolder folder_;
  std::string program_;
};

TEST_F(MissingModule, CommandsThatNeedItSayWhichModuleIsMissing) {
  const std::string modulePath = folder_.File(kCliModuleFileName);
  // It is the option that makes the difference for locate: without --dem it runs in this same
  // folder, as the next test shows.
  const std::vector<std::string> needing = {
      "cover " + Quote(testing::DataPath("cli", "route_two_tiles.kml")),
      "locate '50.1 14.4' --dem " + Quote(folder_.path()),
      "terrain -5995 13000 --dem " + Quote(folder_.path()) + " --out " + Quote(folder_.path())};
  for (const std::string& args : needing) {
    const ProgramRun run = Run("LANG=C", args);
    EXPECT_EQ(run.status, kExitRefused) << args << ": " << run.said;
    EXPECT_NE(run.said.find("This command needs the module " + modulePath), std::string::npos)
        << run.said;
  }
  // In the user's language.
  const ProgramRun german = Run("LANG=de_DE.UTF-8", needing.front());
  EXPECT_EQ(german.status, kExitRefused);
  // The capital M and the space after "Modul" keep this from matching the English sentence, which
  // has "module".
  EXPECT_NE(german.said.find("Modul " + modulePath), std::string::npos) << german.said;
  EXPECT_EQ(german.said.find("This command needs"), std::string::npos) << german.said;
}

TEST_F(MissingModule, CornersAndLocateRunWithoutIt) {
  const ProgramRun corners = Run("LANG=C", "corners -5995 13000");
  EXPECT_EQ(corners.status, kExitSuccess) << corners.said;
  EXPECT_EQ(corners.said, RunShell(Quote(TILOR_CLI_PATH) + " corners -5995 13000 2>&1").said);
  EXPECT_EQ(Run("LANG=C", "locate '50.1 14.4'").status, kExitSuccess);
}

#ifdef TILOR_APP_PATH
TEST(CliVersion, AnswersAsTheWindowDoes) {
  const ProgramRun cli = RunShell(Quote(TILOR_CLI_PATH) + " --version");
  // The offscreen platform lets Qt start without a display. Standard error is not kept, so
  // messages there cannot upset the comparison.
  const ProgramRun window =
      RunShell("QT_QPA_PLATFORM=offscreen " + Quote(TILOR_APP_PATH) + " --version");
  EXPECT_EQ(cli.status, kExitSuccess);
  EXPECT_EQ(window.status, kExitSuccess);
  // Two programs that print nothing would also agree, so equality alone would not be enough.
  EXPECT_FALSE(cli.said.empty());
  EXPECT_EQ(cli.said, window.said);
}
#endif

}  // namespace
}  // namespace tilor::cli
