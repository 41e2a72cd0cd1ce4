/*
 * Pins the GPX text made from a dataset name and four corners. GpxText builds the tree in a local
 * document and serializes it, so the tests check element order, indentation, escaping and number
 * format together.
 */
#include "export/gpx_export.h"

#include <gtest/gtest.h>

#include "export/xml_serializer.h"
#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

std::string GpxText(const std::string& datasetName, const geodesy::CornerTable& corners) {
  pugi::xml_document document;
  BuildGpxDocument(document, datasetName, corners);
  return SerializeXml(document);
}

TEST(ExportGpx, ExampleTileGivesTheExampleFile) {
  // The file is read in binary mode, so line ends and the final newline count too.
  EXPECT_EQ(GpxText(testing::kExampleDatasetName, testing::ExampleCorners()),
            testing::ReadFile(testing::DataPath("export", "tile_-5995_13000.gpx")));
}

TEST(ExportGpx, EscapesTheNameAndWritesSmallCoordinatesWithoutExponent) {
  geodesy::CornerTable corners;
  // Pairs are latitude, then longitude: the second one becomes lat="-0.0000015" lon="-0.000001".
  // Whole numbers appear without a decimal point, so -90 gives "-90".
  corners.points = {
      {{0, 0.000001}, {-0.0000015, -0.000001}, {50.5, -3.25}, {-90, 179.999999999999}}};

  EXPECT_EQ(GpxText("R&D <test>", corners),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
            "creator=\"Tilor v0.1\">\n"
            "  <metadata>\n"
            "    <name>R&amp;D &lt;test&gt;</name>\n"
            "  </metadata>\n"
            "  <wpt lat=\"0\" lon=\"0.000001\">\n"
            "    <name>A</name>\n"
            "  </wpt>\n"
            "  <wpt lat=\"-0.0000015\" lon=\"-0.000001\">\n"
            "    <name>B</name>\n"
            "  </wpt>\n"
            "  <wpt lat=\"50.5\" lon=\"-3.25\">\n"
            "    <name>C</name>\n"
            "  </wpt>\n"
            "  <wpt lat=\"-90\" lon=\"179.999999999999\">\n"
            "    <name>D</name>\n"
            "  </wpt>\n"
            "</gpx>\n");
}

TEST(ExportGpx, EmptyDatasetNameGivesAnEmptyNameElement) {
  // The search text includes indentation and line breaks, so a self-closing name element or a
  // missing metadata block would fail.
  const std::string text = GpxText("", testing::ExampleCorners());
  EXPECT_NE(text.find("  <metadata>\n    <name></name>\n  </metadata>\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace tilor::exports
