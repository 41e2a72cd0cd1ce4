/*
 * Checks KML export in two ways: as serialized text, through KmlText, and as the tree of node
 * wrappers that BuildKmlDocument leaves behind. The text tests pin layout, coordinate order and
 * number format byte by byte. The tree test walks from the root through the folder to the
 * placemarks and shows which elements can be reached through wrappers.
 */
#include "export/kml_export.h"

#include <gtest/gtest.h>

#include "export/export_preparation.h"
#include "export/xml_serializer.h"
#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

std::string KmlText(const std::string& datasetName, const geodesy::CornerTable& corners) {
  // The unique_ptr has to outlive the SerializeXml call, which reads the tree through a pointer
  // borrowed from the wrapper.
  const std::unique_ptr<TXMLDocumentWrapper> document = BuildKmlDocument(datasetName, corners);
  return SerializeXml(*document->XMLDocument());
}

TEST(ExportKml, ExampleTileGivesTheExampleFile) {
  EXPECT_EQ(KmlText(testing::kExampleDatasetName, testing::ExampleCorners()),
            testing::ReadFile(testing::DataPath("export", "tile_-5995_13000.kml")));
}

TEST(ExportKml, WritesLongitudeFirstAndAnEmptyName) {
  geodesy::CornerTable corners;
  // The table holds latitude first, but KML wants longitude, latitude, altitude: {50.5, -3.25}
  // must come out as "-3.25,50.5,0", with altitude 0.
  corners.points = {{{50.5, -3.25}, {0, 0.000001}, {-0.0000015, -180}, {90, 180}}};

  EXPECT_EQ(KmlText("", corners),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
            "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
            "xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
            "xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
            "  <Folder>\n"
            "    <name></name>\n"
            "    <open>1</open>\n"
            "    <Placemark>\n"
            "      <name>A</name>\n"
            "      <Point>\n"
            "        <coordinates>-3.25,50.5,0</coordinates>\n"
            "      </Point>\n"
            "    </Placemark>\n"
            "    <Placemark>\n"
            "      <name>B</name>\n"
            "      <Point>\n"
            "        <coordinates>0.000001,0,0</coordinates>\n"
            "      </Point>\n"
            "    </Placemark>\n"
            "    <Placemark>\n"
            "      <name>C</name>\n"
            "      <Point>\n"
            "        <coordinates>-180,-0.0000015,0</coordinates>\n"
            "      </Point>\n"
            "    </Placemark>\n"
            "    <Placemark>\n"
            "      <name>D</name>\n"
            "      <Point>\n"
            "        <coordinates>180,90,0</coordinates>\n"
            "      </Point>\n"
            "    </Placemark>\n"
            "  </Folder>\n"
            "</kml>\n");
}

TEST(ExportKml, WrapperTreeMirrorsTheDocument) {
  const auto document = BuildKmlDocument("R&D <test>", testing::ExampleCorners());
  TDOMNodeWrapper* root = document->RootNode();
  ASSERT_EQ(root->NodeCount(), 1);
  TDOMNodeWrapper* folder = root->NodeByName("Folder");
  ASSERT_NE(folder, nullptr);
  // The tree holds the name unescaped; escaping happens on serialization, which the last check of
  // this test covers.
  EXPECT_STREQ(folder->DOMNode().child_value("name"), "R&D <test>");
  // The name and open elements are children of the folder as well, but only the four placemarks
  // have wrappers and are counted.
  ASSERT_EQ(folder->NodeCount(), 4);
  for (int32_t i = 0; i < folder->NodeCount(); ++i) {
    TDOMNodeWrapper* placemark = folder->NodeByID(i);
    // Building a std::string from the one letter makes this a comparison of contents instead of
    // pointers.
    EXPECT_EQ(placemark->DOMNode().child_value("name"), std::string(1, CRNS[i]));
    EXPECT_EQ(placemark->NodeCount(), 1);
    ASSERT_NE(placemark->NodeByName("Point"), nullptr);
  }
  EXPECT_NE(KmlText("R&D <test>", testing::ExampleCorners())
                .find("    <name>R&amp;D &lt;test&gt;</name>\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tilor::exports
