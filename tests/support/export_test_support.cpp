/*
 * Gives the export tests one tile's corner coordinates and an xmllint check for XML held in a
 * string.
 */
#include "support/export_test_support.h"

namespace tilor::exports::testing {

geodesy::CornerTable ExampleCorners() {
  geodesy::CornerTable corners;
  corners.points = {{{15.6712979011845, 10.6263199497632},
                     {15.6897160163465, 10.6245716011575},
                     {15.6897160163465, 10.6437025289334},
                     {15.6712979011845, 10.6454491512531}}};
  return corners;
}

XmllintResult RunXmllint(const std::string& xml, const std::string& schemaName) {
  // The shared runner takes a path; the folder lives until xmllint has finished reading the file.
  TemporaryFolder folder;
  const std::string input = folder.File("input.xml");
  WriteFile(input, xml);
  return tilor::testing::RunXmllintOnFile(input, schemaName);
}

}  // namespace tilor::exports::testing
