#pragma once
// Shared by the export tests: the example tile, file access and xmllint.

#include <string>

#include "geodesy/tile_corners.h"
#include "support/test_files.h"

namespace tilor::exports::testing {

// Tile X -5995, Z 13000 without shift, and the dataset name offered for it.
inline constexpr char kExampleDatasetName[] = "w-005995+013000";
geodesy::CornerTable ExampleCorners();

using tilor::testing::DataPath;
using tilor::testing::ReadFile;
using tilor::testing::TemporaryFolder;
using tilor::testing::WriteFile;
using tilor::testing::XmllintResult;

// `xmllint --nonet --noout` on `xml`, with `--schema` when a schema is named
// (a file of tests/export/data/schemas).
XmllintResult RunXmllint(const std::string& xml, const std::string& schemaName = "");

}  // namespace tilor::exports::testing
