#pragma once
// Shared by the command-line tests: running the command line in-process,
// files, folders and xmllint.

#include <string>
#include <vector>

namespace tilor::cli::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun RunCommand(const std::vector<std::string>& args);

// A file of tests/cli/data, and of tests/export/data (the window's golden
// files and the schemas).
std::string DataPath(const std::string& name);
std::string ExportDataPath(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Exit status of `xmllint --nonet --noout --schema` (0: valid) and its output.
struct XmllintResult {
  int status = -1;
  std::string output;
};
XmllintResult ValidateFile(const std::string& path, const std::string& schemaName);

// A fresh folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace tilor::cli::testing
