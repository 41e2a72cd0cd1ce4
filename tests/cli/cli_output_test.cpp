// Standard output that cannot take the answers (a full disk, a broken
// stream): every command says so and fails, whatever it wrote before.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/standard_output.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

// A stream buffer whose every write fails, without a cause of its own.
class FailingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

constexpr char kGeoJsonLine[] =
    "{\"type\": \"LineString\", \"coordinates\": [[10.60, 15.66], [10.70, 15.70]]}";
constexpr char kDiskFull[] =
    "tilor-cli: Unable to write to the standard output: The disk is full.\n";

class LostOutput : public ::testing::Test {
 protected:
  LostOutput() {
    line_ = folder_.File("line.geojson");
    testing::WriteFile(line_, kGeoJsonLine);
  }

  // Every command with standard output, small answers and large ones.
  std::vector<std::vector<std::string>> Commands() const {
    return {{"corners", "-5995", "13000"},
            {"corners", "-5995", "13000", "--json"},
            {"locate", "15.68", "10.635"},
            {"locate"},  // the places come from standard input
            {"export", "--gpx", "-", "-5995,13000"},
            {"export", "--kml", "-", "-5995,13000", "-5994,13000"},
            {"cover", line_},
            {"cover", line_, "--json"},
            {"cover", line_, "--margin", "20", "--kml", "-"},
            {"cover", line_, "--gpx", "-"},
            {"cover", "--help"},
            {"--help"}};
  }

  // Enough places for answers far beyond any buffer.
  static std::string ManyPlaces() {
    std::string places;
    for (int i = 0; i < 20000; ++i) places += "15.68, 10.635\n";
    return places;
  }

  testing::TemporaryFolder folder_;
  std::string line_;
};

TEST_F(LostOutput, AFullDiskIsReportedAndFailsEveryCommand) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full here";
  for (const std::vector<std::string>& args : Commands()) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    DescriptorOutputBuffer buffer(fd);
    std::ostream out(&buffer);
    std::istringstream in(ManyPlaces());
    std::ostringstream err;
    EXPECT_EQ(RunCli(args, in, out, err), kExitRefused);
    EXPECT_EQ(err.str(), kDiskFull);
    EXPECT_EQ(buffer.error(), ENOSPC);
  }
  ::close(fd);
}

TEST_F(LostOutput, AStreamThatRefusesWritesFailsEveryCommand) {
  for (const std::vector<std::string>& args : Commands()) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    FailingBuffer buffer;
    std::ostream out(&buffer);
    std::istringstream in(ManyPlaces());
    std::ostringstream err;
    EXPECT_EQ(RunCli(args, in, out, err), kExitRefused);
    EXPECT_TRUE(err.str().ends_with(
        "Unable to write to the standard output: System error 5 (Input/output error)\n"))
        << err.str();
  }
}

// A refusal keeps its own exit status and message; the lost output is added.
TEST_F(LostOutput, ARefusalKeepsItsStatusAndTheLostOutputIsNamedToo) {
  FailingBuffer buffer;
  std::ostream out(&buffer);
  std::istringstream in("15.68, 10.635\nnonsense\n");
  std::ostringstream err;
  EXPECT_EQ(RunCli({"locate"}, in, out, err), kExitRefused);
  EXPECT_NE(err.str().find("line 2: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Unable to write to the standard output"), std::string::npos);
}

// The program itself, with its standard output on a full disk.
TEST(LostOutputProgram, SaysSoAndExitsWithOne) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const std::string command =
      std::string(TILOR_CLI_PATH) + " corners -5995 13000 2>&1 >/dev/full; echo status=$?";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char piece[256];
  while (const size_t got = std::fread(piece, 1, sizeof piece, pipe)) said.append(piece, got);
  ::pclose(pipe);
  EXPECT_EQ(said, std::string(kDiskFull) + "status=1\n");
}

}  // namespace
}  // namespace tilor::cli
