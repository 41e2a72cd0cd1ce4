#pragma once
// Shared by the command-line tests: running the command line in-process,
// files, folders and xmllint.

#include <string>
#include <vector>

#include "support/test_files.h"

namespace tilor::cli::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun RunCommand(const std::vector<std::string>& args);
// The same with `input` on the standard input.
CliRun RunCommandWithInput(const std::vector<std::string>& args, const std::string& input);

using tilor::testing::DataPath;
using tilor::testing::ReadFile;
using tilor::testing::TemporaryFolder;
using tilor::testing::WriteFile;
using tilor::testing::XmllintResult;

// Exit status of `xmllint --nonet --noout --schema` (0: valid) and its output.
XmllintResult ValidateFile(const std::string& path, const std::string& schemaName);

}  // namespace tilor::cli::testing
