// The files pass the official GPX 1.1 and OGC KML 2.2 schemas (offline copies
// in data/schemas).

#include <gtest/gtest.h>

#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/xml_serializer.h"
#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

// Schema file names are relative to the schemas folder of the test data; RunXmllint adds the path.
constexpr char kGpxSchema[] = "gpx.xsd";
constexpr char kKmlSchema[] = "ogckml22.xsd";

struct SchemaCase {
  const char* what;
  std::string datasetName;
  geodesy::CornerTable corners;
};

// Each case carries a label for the failure message. The literal ending in \x9F is split before
// the "e", because a hex escape takes in every hex digit that follows it.
std::vector<SchemaCase> SchemaCases() {
  geodesy::CornerTable extremes;
  // Pairs are latitude, then longitude. Values such as 0.000001 are small enough for common number
  // formatting to switch to an exponent, and the last two corners lie at the poles and next to the
  // date line.
  extremes.points = {{{0, 0.000001}, {-0.0000015, -0.000001}, {90, -180}, {-90, 179.999999999999}}};
  return {
      {"example", testing::kExampleDatasetName, testing::ExampleCorners()},
      {"tiny and extreme coordinates", "", extremes},
      {"special characters",
       "R&D <test> \"q\" 'a'\t\r\n\x01 Stra\xC3\x9F"
       "e",
       testing::ExampleCorners()},
  };
}

TEST(ExportSchema, GpxFilesValidateAgainstGpx11) {
  for (const SchemaCase& c : SchemaCases()) {
    pugi::xml_document document;
    BuildGpxDocument(document, c.datasetName, c.corners);
    const testing::XmllintResult lint = testing::RunXmllint(SerializeXml(document), kGpxSchema);
    EXPECT_EQ(lint.status, 0) << c.what << "\n" << lint.output;
  }
}

TEST(ExportSchema, KmlFilesValidateAgainstOgcKml22) {
  for (const SchemaCase& c : SchemaCases()) {
    // The wrapper stays in a local because XMLDocument() only lends a pointer to the tree.
    const auto document = BuildKmlDocument(c.datasetName, c.corners);
    const testing::XmllintResult lint =
        testing::RunXmllint(SerializeXml(*document->XMLDocument()), kKmlSchema);
    EXPECT_EQ(lint.status, 0) << c.what << "\n" << lint.output;
  }
}

TEST(ExportSchema, ValidatorRefusesAnExponentInGpxCoordinates) {
  // Shows that the check above would catch "1E-6" in a decimal attribute.
  std::string gpx = testing::ReadFile(testing::DataPath("export", "tile_-5995_13000.gpx"));
  const std::string lat = "lat=\"15.6712979011845\"";
  // If the example file no longer held this attribute, find would return npos and replace would
  // throw std::out_of_range, so the test cannot pass on an unchanged file.
  gpx.replace(gpx.find(lat), lat.size(), "lat=\"1E-6\"");
  EXPECT_NE(testing::RunXmllint(gpx, kGpxSchema).status, 0);
}

}  // namespace
}  // namespace tilor::exports
