// Usage errors name the bad argument (exit 2); help is there for every command.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// One command line that must be refused. The message is searched for inside err, so a row can give
// just the telling part or include the "tilor-cli corners:" prefix to pin the command name as
// well.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;  // part of the message on err
};

TEST(CliUsage, ErrorsNameTheBadArgument) {
  // Limits are probed one step outside: 1000000 for a limit of 999999, and 2049 or -2049 for 2048.
  // The twenty nines do not fit in 64 bits, yet must be reported as out of range and not as a
  // malformed integer. In contrast "1.5", "0x10" and the empty string are malformed, so a parser
  // that stops at the first odd character and keeps the leading digits would fail here.
  const std::vector<UsageCase> cases = {
      {{}, "tilor-cli: missing command"},
      {{"frob"}, "tilor-cli: unknown command \"frob\""},
      // corners
      {{"corners"}, "tilor-cli corners: missing argument X"},
      {{"corners", "1"}, "missing argument Z"},
      {{"corners", "1", "2", "3"}, "one argument too many: \"3\""},
      {{"corners", "1", "2", "3", "4"}, "2 arguments too many: \"3\" \"4\""},
      {{"corners", "x1", "13000"}, "X must be an integer from -999999 to 999999, got \"x1\""},
      {{"corners", "1.5", "13000"}, "X must be an integer"},
      {{"corners", "0x10", "13000"}, "X must be an integer"},
      {{"corners", "-5995", ""}, "Z must be an integer"},
      {{"corners", "1000000", "13000"}, "X must be from -999999 to 999999, got \"1000000\""},
      {{"corners", "1", "99999999999999999999"}, "Z must be from -999999 to 999999"},
      {{"corners", "1", "2", "--north"}, "--north needs a value"},
      {{"corners", "1", "2", "--north", "2049"}, "--north must be from -2048 to 2048"},
      {{"corners", "1", "2", "--east=-2049"}, "--east must be from -2048 to 2048"},
      {{"corners", "1", "2", "--east", "x"}, "--east must be an integer"},
      {{"corners", "1", "2", "--north", "1", "--north", "2"}, "--north is given twice"},
      {{"corners", "1", "2", "--bogus"}, "unknown option --bogus"},
      {{"corners", "1", "2", "-x"}, "unknown option -x"},
      {{"corners", "1", "2", "--json=yes"}, "--json takes no value"},
      // locate
      {{"locate", "50.1", "14.4", "extra"}, "tilor-cli locate: one argument too many: \"extra\""},
      {{"locate", "0", "1", "--lang", "xx"}, "no catalogue for the language \"xx\""},
      {{"locate", "91", "0"}, "LAT must be from -90 to 90 degrees, got \"91\""},
      {{"locate", "0", "-180.5"}, "LON must be from -180 to 180 degrees"},
      {{"locate", "north", "0"}, "LAT must be decimal degrees"},
      {{"locate", "nan", "0"}, "LAT must be decimal degrees"},
      {{"locate", "0", "inf"}, "LON must be decimal degrees"},
      {{"locate", "0", "1,5"}, "LON must be decimal degrees"},
      // export
      {{"export", "1,2"}, "tilor-cli export: missing --gpx FILE or --kml FILE"},
      {{"export", "--gpx", "a", "--kml", "b", "1,2"}, "--gpx and --kml cannot go together"},
      {{"export", "--gpx"}, "--gpx needs a value"},
      {{"export", "--kml=", "1,2"}, "--kml needs a file name"},
      {{"export", "--gpx", "a"}, "missing TILE or --world-dir"},
      {{"export", "--gpx", "a", "1;2"}, "TILE \"1;2\" is neither X,Z nor a world file name"},
      {{"export", "--gpx", "a", "1,b"}, "TILE \"1,b\": Z must be an integer"},
      {{"export", "--gpx", "a", "1,2000000"}, "TILE \"1,2000000\": Z must be from"},
      {{"export", "--gpx", "a", "--world-dir", "d", "1,2"},
       "--world-dir and TILE arguments cannot go together"},
      {{"export", "--gpx", "a", "--world-dir", "/no/such/folder"},
       "--world-dir \"/no/such/folder\" is not a readable folder"},
  };
  for (const UsageCase& c : cases) {
    const testing::CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.status, kExitUsage) << c.message;
    // On a mismatch the whole of err is printed, because the expected part alone would not show
    // what the command really said.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Whatever the error, the text must also point the user to the help; the closing quote and
    // full stop belong to the expected wording.
    EXPECT_NE(run.err.find("--help'."), std::string::npos) << run.err;
    // A refused command leaves standard output empty, so a script reading it cannot mistake an
    // error for a result.
    EXPECT_EQ(run.out, "") << c.message;
  }
}

TEST(CliUsage, NumbersMayCarryAPlusAndOptionsMayFollowTheEndMarker) {
  // "-5995" starts with a dash but must be read as a number, unlike "-x" in the table above, which
  // is an unknown option. "+0" shows that the plus sign is also accepted in an option's value.
  EXPECT_EQ(RunCommand({"corners", "-5995", "+13000", "--north", "+0"}).status, kExitSuccess);
  EXPECT_EQ(RunCommand({"locate", "+15.68", "10.635"}).status, kExitSuccess);
  // After "--" everything is an argument, even what looks like an option.
  const testing::CliRun run = RunCommand({"corners", "--", "1", "--json"});
  EXPECT_EQ(run.status, kExitUsage);
  // Here "--json" lands in the place of Z and fails as a number. If the marker were ignored, it
  // would count as an option and the message would be "missing argument Z" instead.
  EXPECT_NE(run.err.find("Z must be an integer"), std::string::npos) << run.err;
}

// A request for help and the usage line it must start with. Unlike a UsageCase message, firstLine
// is compared as a whole line.
struct HelpCase {
  std::vector<std::string> args;
  std::string firstLine;
};

TEST(CliHelp, EveryCommandExplainsItselfWithinEightyColumns) {
  const std::vector<HelpCase> cases = {
      {{"--help"}, "Usage: tilor-cli COMMAND [ARGUMENTS]"},
      {{"-h"}, "Usage: tilor-cli COMMAND [ARGUMENTS]"},
      {{"help"}, "Usage: tilor-cli COMMAND [ARGUMENTS]"},
      {{"corners", "--help"}, "Usage: tilor-cli corners X Z [OPTIONS]"},
      // Help wins over any other argument.
      {{"corners", "--bogus", "-h"}, "Usage: tilor-cli corners X Z [OPTIONS]"},
      {{"locate", "-h"}, "Usage: tilor-cli locate PLACE [--json] [--utm|--mgrs] [--lang CODE]"},
      {{"export", "--help"},
       "Usage: tilor-cli export (--gpx FILE | --kml FILE) [--name TEXT] TILE..."},
      {{"terrain", "--help"},
       "Usage: tilor-cli terrain X Z [X Z ...] --dem PATH... --out DIR [OPTIONS]"},
  };
  for (const HelpCase& c : cases) {
    const testing::CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.status, kExitSuccess) << c.firstLine;
    // Help that was asked for is a normal result: it goes to out with a success status, and err
    // stays empty.
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, c.firstLine);
    // Starts at 1 for the usage line, which has already been read.
    size_t count = 1;
    while (std::getline(lines, line)) {
      ++count;
      // Columns, not bytes: the degree and minute signs take two bytes each.
      size_t columns = 0;
      // Counts the bytes that begin a UTF-8 character. Continuation bytes have the bit pattern
      // 10xxxxxx, so masking them with 0xC0 gives 0x80. The degree sign is C2 B0: C2 masks to C0
      // and counts, B0 masks to 80 and does not, which makes one column.
      for (const char ch : line) columns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
    // Guards against a help text that is little more than its usage line.
    EXPECT_GT(count, 5u);
  }
  const std::string overall = RunCommand({"--help"}).out;
  for (const char* command : {"corners X Z", "locate PLACE", "export", "terrain"}) {
    EXPECT_NE(overall.find(command), std::string::npos) << command;
  }
}

// The words of a help text's rows under `heading` ("Commands:", "Options:"):
// the first of each row for commands, every option spelling for options.
std::vector<std::string> HelpRows(const std::string& help, const std::string& heading) {
  std::vector<std::string> words;
  std::istringstream lines(help);
  // True while the lines read belong to the wanted section: the heading switches it on and the
  // next blank line switches it off.
  bool listing = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) listing = false;
    if (line == heading) listing = true;
    // A row is indented by exactly two spaces; deeper lines continue a description and are
    // skipped. The heading itself also drops out here, as it has no indent. For a line of just two
    // spaces, line[2] is the string's terminating null, so the access is valid.
    if (!listing || line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
    std::istringstream row(line);
    for (std::string word; row >> word;) {
      // For a row such as "-h, --help  Show help" the comma is cut from "-h,", both spellings are
      // collected, and the first word without a dash ends the row.
      if (!word.empty() && word.back() == ',') word.pop_back();
      if (heading == "Commands:") {
        words.push_back(word);
        // Only the first word is the command: "corners X Z" gives "corners", and the rest are its
        // arguments.
        break;
      }
      if (word.front() != '-') break;
      words.push_back(word);
    }
  }
  return words;
}

// The manual page and the shell completion are made from the help texts, so an
// option the help lists must be one the command reads, under that spelling.
TEST(CliHelp, EveryOptionTheHelpListsIsOneTheCommandKnows) {
  const std::string overall = RunCommand({"--help"}).out;
  // The program's own options answer alone, without a command.
  const std::vector<std::string> ownOptions = HelpRows(overall, "Options:");
  // Compares the whole list in order, which also proves that HelpRows can read this layout before
  // the loops below rely on it.
  EXPECT_EQ(ownOptions, (std::vector<std::string>{"-h", "--help", "--version"}));
  for (const std::string& option : ownOptions) {
    const testing::CliRun run = RunCommand({option});
    EXPECT_EQ(run.status, kExitSuccess) << option << ": " << run.err;
    EXPECT_FALSE(run.out.empty()) << option;
  }
  const std::vector<std::string> commands = HelpRows(overall, "Commands:");
  // An ASSERT, because with an empty list the loop below would check nothing and the test would
  // still pass.
  ASSERT_GE(commands.size(), 4u);
  for (const std::string& command : commands) {
    const std::vector<std::string> options =
        HelpRows(RunCommand({command, "--help"}).out, "Options:");
    EXPECT_GE(options.size(), 2u) << command;  // at least -h, --help
    for (const std::string& option : options) {
      // Alone, an option either runs or stops at a missing value or argument;
      // only an option the command does not know is an unknown option.
      const testing::CliRun run = RunCommand({command, option});
      // The status is left unchecked, since --help succeeds while an option without its value is a
      // usage error. Only the wording tells an unknown option from these.
      EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << command << ' ' << option;
    }
  }
}

}  // namespace
}  // namespace tilor::cli
