#include "support/cli_test_support.h"

#include <cstdlib>
#include <sstream>

#include "cli/cli.h"

namespace tilor::cli::testing {
namespace {

// locate takes its language from the environment unless --lang is given; the
// tests expect English messages and letters whatever the desktop's language.
const bool kEnglishEnvironment = [] {
  setenv("LANG", "C", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  return true;
}();

}  // namespace

CliRun RunCommand(const std::vector<std::string>& args) {
  return RunCommandWithInput(args, {});
}

CliRun RunCommandWithInput(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.status = RunCli(args, in, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

XmllintResult ValidateFile(const std::string& path, const std::string& schemaName) {
  return tilor::testing::RunXmllintOnFile(path, schemaName);
}

}  // namespace tilor::cli::testing
