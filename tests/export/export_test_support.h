#pragma once
// Shared by the export tests: the example tile, file access and xmllint.

#include <string>

#include "geodesy/tile_corners.h"

namespace tilor::exports::testing {

// Tile X -5995, Z 13000 without shift, and the dataset name offered for it.
inline constexpr char kExampleDatasetName[] = "w-005995+013000";
geodesy::CornerTable ExampleCorners();

// Path of a file in tests/export/data.
std::string DataPath(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Result of one xmllint run: exit status 0 means the input passed.
struct XmllintResult {
  int status = -1;
  std::string output;
};

// `xmllint --nonet --noout` on `xml`, with `--schema` when a schema is named
// (a file of tests/export/data/schemas).
XmllintResult RunXmllint(const std::string& xml, const std::string& schemaName = "");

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

}  // namespace tilor::exports::testing
