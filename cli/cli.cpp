#include "cli/cli.h"

#include <array>
#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli_language.h"
#include "cli/cli_module.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/standard_output.h"
#include "i18n/file_messages.h"
#include "version/version.h"

namespace tilor::cli {
namespace {

struct Command {
  std::string_view name;
  CommandRunner run;  // kInModule for a command of the module
};

// The command is run by the module (cli/cli_module.h), loaded only for it.
constexpr CommandRunner kInModule = nullptr;

constexpr std::array<Command, 8> kCommands = {{{"corners", WithoutInput<RunCorners>},
                                               {"locate", RunLocate},
                                               {"export", WithoutInput<RunExport>},
                                               {"cover", kInModule},
                                               {"terrain", kInModule},
                                               {"imagery", kInModule},
                                               {"railways", kInModule},
                                               {"profile", kInModule}}};

constexpr std::array<std::string_view, 3> kHelpWords = {"--help", "-h", "help"};
// Answered as the window answers it.
constexpr std::string_view kVersionWord = "--version";

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void PrintTryHelp(std::ostream& err, std::string_view command) {
  err << "Try '" << kProgramName << ' ';
  if (!command.empty()) err << command << ' ';
  err << "--help'.\n";
}

}  // namespace

int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  std::istringstream nothing;
  return RunCli(std::move(args), nothing, out, err);
}

namespace {

int RunCommandLine(std::vector<std::string> args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  if (args.empty()) {
    err << kProgramName
        << ": missing command (corners, locate, export, cover, terrain, imagery, railways or "
           "profile)\n";
    PrintTryHelp(err, {});
    return kExitUsage;
  }
  const std::string name = args.front();
  args.erase(args.begin());
  for (const std::string_view help : kHelpWords) {
    if (name == help) {
      out << OverallHelp();
      return kExitSuccess;
    }
  }
  if (name == kVersionWord) {
    out << kVersionLine;
    return kExitSuccess;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    err << kProgramName << ": unknown command " << Quoted(name) << '\n';
    PrintTryHelp(err, {});
    return kExitUsage;
  }
  try {
    const CommandRunner run =
        command->run != kInModule ? command->run : ModuleCommandRunner(command->name);
    if (run == nullptr) {
      // A module of another build of the program.
      throw CliModuleError(
          CliModuleMessage(kCliModuleFileName, "it has no command " + Quoted(command->name)));
    }
    return run(args, in, out, err);
  } catch (const UsageError& error) {
    err << kProgramName << ' ' << command->name << ": " << error.what() << '\n';
    PrintTryHelp(err, command->name);
    return kExitUsage;
  } catch (const StandardOutputError&) {
    throw;  // reported by RunCli with the output's other failures
  } catch (const std::bad_alloc&) {
    err << kProgramName << ' ' << command->name << ": " << i18n::OutOfMemoryMessage() << '\n';
    return kExitRefused;
  } catch (const std::exception& error) {
    // Not expected: any other failure leaves the command with its text.
    err << kProgramName << ' ' << command->name << ": " << error.what() << '\n';
    return kExitRefused;
  }
}

}  // namespace

int RunCli(std::vector<std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  // Every command, and each message, speaks the same language.
  const ScopedLanguage language;
  int status = kExitRefused;
  int outputError = 0;
  try {
    status = RunCommandLine(std::move(args), in, out, err);
    // Output that never arrived is a failure, whatever the command thought:
    // a full disk must not leave a cut file behind an exit status of 0.
    outputError = FinishOutput(out);
  } catch (const StandardOutputError& error) {
    outputError = error.systemError();
  }
  if (outputError == 0) return status;
  err << kProgramName << ": " << i18n::OutputWriteMessage(outputError) << '\n';
  return status == kExitSuccess ? kExitRefused : status;
}

}  // namespace tilor::cli
