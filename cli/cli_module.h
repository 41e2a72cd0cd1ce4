#pragma once
// The command line's module, tilor-cli-gis.so beside the program: the
// commands and the option that read files through GDAL or libosmium (and the
// hundred-odd libraries those load) are built into it, so that corners, locate
// and export start without loading any of them.
//
// A command moves into the module with one entry in its table
// (cli_module_table.cpp) and kInModule as its runner in the program's table
// of commands (cli.cpp).

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/ground_heights.h"

namespace tilor::cli {

// A command: its arguments after its name, the standard input, output and
// error; returns the exit status.
using CommandRunner = int (*)(const std::vector<std::string>& args, std::istream& in,
                              std::ostream& out, std::ostream& err);

// A command that reads nothing from the standard input, as a CommandRunner.
template <int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&)>
int WithoutInput(const std::vector<std::string>& args, std::istream&, std::ostream& out,
                 std::ostream& err) {
  return run(args, out, err);
}

struct ModuleCommand {
  std::string_view name;
  CommandRunner run;
};

struct CliModule {
  std::span<const ModuleCommand> commands;
  // OpenGroundHeights for the --dem paths of `arguments`.
  std::unique_ptr<GroundHeights> (*openGroundHeights)(const Arguments& arguments,
                                                      std::ostream& err);
};

// The module's file name, and the name under which it exports its table
// (a function returning `const CliModule*`).
inline constexpr char kCliModuleFileName[] = "tilor-cli-gis.so";
inline constexpr char kCliModuleSymbol[] = "tilor_cli_module";
using CliModuleFunction = const CliModule* (*)();

// The module's table itself, for the module's entry point and for programs
// that link the module's code (tests).
const CliModule& CliModuleTable();

// The table as this program reaches it: linked in (cli_module_linked.cpp), or
// from the module beside the executable, loaded the first time
// (cli_module_loader.cpp, tilor-cli). Throws CliModuleError when the module
// cannot be loaded.
const CliModule& LoadedCliModule();

// The runner of the module's command `name`; null when it has none.
CommandRunner ModuleCommandRunner(std::string_view name);

// The module could not be loaded; the message is in the user's language.
class CliModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message of CliModuleError for the module at `path` and the loader's
// words `cause`.
std::string CliModuleMessage(const std::string& path, const std::string& cause);

}  // namespace tilor::cli
