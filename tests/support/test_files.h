#pragma once
// Files, folders and xmllint for the tests of every subsystem.

#include <string>
#include <string_view>
#include <vector>

namespace tilor::testing {

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Path of `relative` in the source tree, such as "languages/" (a folder) or
// "app/help/index.html".
std::string SourcePath(std::string_view relative);

// Path of a test fixture: file or folder `name` of tests/SUBSYSTEM/data, such
// as DataPath("export", "tile_-5995_13000.gpx") or DataPath("app", "languages/").
std::string DataPath(std::string_view subsystem, std::string_view name);

// Path of the catalogue shipped for language `code`: languages/Tilor.CODE.po.
std::string ShippedCataloguePath(std::string_view code);

// The example tile (-5995, 13000) as Calculate shows it, from the one fixture
// that the window, command-line and package checks share
// (tests/support/data/tile_-5995_13000.txt, as `tilor-cli corners` prints it).
struct ExampleTile {
  std::string text;                  // the eight lines of `tilor-cli corners -5995 13000`
  std::vector<std::string> corners;  // the four corner fields A..D
  std::vector<std::string> sides;    // the four distance lines A-B .. D-A
};
const ExampleTile& ExampleTileTexts();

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
  // path() with a trailing '/'.
  std::string Folder() const { return path_ + "/"; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to the file at `relative`, creating its parent folders.
  void Write(const std::string& relative, std::string_view bytes) const;
  void MakeDir(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace tilor::testing
