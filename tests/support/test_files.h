#pragma once
// Files, folders and xmllint for the tests of every subsystem.

#include <string>

namespace tilor::testing {

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Path of a file of tests/export/data: the golden export files and the schemas.
std::string ExportDataPath(const std::string& name);

// Result of one xmllint run: exit status 0 means the input passed.
struct XmllintResult {
  int status = -1;
  std::string output;
};

// `xmllint --nonet --noout` on the file at `path`, with `--schema` when a
// schema is named (a file of tests/export/data/schemas).
XmllintResult RunXmllintOnFile(const std::string& path, const std::string& schemaName = "");

// A fresh folder under the test temp directory, removed with everything in it.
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

}  // namespace tilor::testing
