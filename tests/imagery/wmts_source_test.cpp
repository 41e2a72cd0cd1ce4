// A WMTS server's capabilities read for the layers laid out as the web map's,
// each with the address template of its tiles.

#include "imagery/wmts_source.h"

#include <gtest/gtest.h>

#include <string>

namespace tilor::imagery {
namespace {

// A tile matrix set of `levels` levels; `prefix` before each level's number,
// `crs` its system, `scale` multiplying the web map's scales.
std::string MatrixSet(const std::string& id, const std::string& crs, const std::string& prefix,
                      int levels, double scale = 1) {
  std::string set = "<TileMatrixSet><ows:Identifier>" + id + "</ows:Identifier><ows:SupportedCRS>" +
                    crs + "</ows:SupportedCRS>";
  // Each level halves the scale and doubles the tiles across: with scale 1, level 3 has 8 x 8
  // tiles at 559082264.0287178 / 8. With scale 2 the tile counts stay the same, so no level has
  // the scale that belongs to its count. The shift is on an int, so levels can be 31 at most.
  for (int level = 0; level < levels; ++level) {
    set += "<TileMatrix><ows:Identifier>" + prefix + std::to_string(level) +
           "</ows:Identifier><ScaleDenominator>" +
           std::to_string(559082264.0287178 * scale / (1 << level)) +
           "</ScaleDenominator><TopLeftCorner>-20037508.3427892 20037508.3427892</TopLeftCorner>"
           "<TileWidth>256</TileWidth><TileHeight>256</TileHeight><MatrixWidth>" +
           std::to_string(1 << level) + "</MatrixWidth><MatrixHeight>" +
           std::to_string(1 << level) + "</MatrixHeight></TileMatrix>";
  }
  return set + "</TileMatrixSet>";
}

// The resource goes in as it is; when it is empty the layer names no tile address, and only the
// GetTile operation can supply one.
std::string Layer(const std::string& id, const std::string& set, const std::string& resource) {
  return "<Layer><ows:Title>Title of " + id + "</ows:Title><ows:Identifier>" + id +
         "</ows:Identifier><Style isDefault=\"true\"><ows:Identifier>default</ows:Identifier>"
         "</Style><Format>image/jpeg</Format><TileMatrixSetLink><TileMatrixSet>" +
         set + "</TileMatrixSet></TileMatrixSetLink>" + resource + "</Layer>";
}

// The layers differ in their matrix set or their tile address. The sets come after the layers that
// name them, so the links point forward in the document.
TEST(WmtsSourceTest, LayersOnTheWebMapsMatricesGetTheirTilesAddress) {
  const std::string rest =
      "<ResourceURL format=\"image/png\" resourceType=\"tile\" "
      "template=\"https://example.org/wmts/{Layer}/{Style}/{TileMatrixSet}/{TileMatrix}/"
      "{TileRow}/{TileCol}.png\"/>";
  // The GetTile address is on another host than the one passed to the parser, so the expected kvp
  // template shows which was used. It already ends in a question mark, and the parameters follow
  // directly.
  const std::string capabilities =
      "<?xml version=\"1.0\"?><Capabilities xmlns=\"http://www.opengis.net/wmts/1.0\" "
      "xmlns:ows=\"http://www.opengis.net/ows/1.1\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
      "<ows:OperationsMetadata><ows:Operation name=\"GetTile\"><ows:DCP><ows:HTTP><ows:Get "
      "xlink:href=\"https://tiles.example.org/kvp?\"/></ows:HTTP></ows:DCP></ows:Operation>"
      "</ows:OperationsMetadata><Contents>" +
      Layer("ortho", "google", rest) + Layer("prefixed", "epsg", rest) +
      Layer("kvp", "google", "") + Layer("degrees", "wgs84", rest) +
      Layer("coarse", "halved", rest) +
      Layer("time", "google",
            "<ResourceURL resourceType=\"tile\" template=\"https://example.org/{Time}/"
            "{TileMatrix}/{TileRow}/{TileCol}\"/>") +
      Layer("norow", "google",
            "<ResourceURL resourceType=\"tile\" template=\"https://example.org/"
            "{TileMatrix}/{TileCol}.png\"/>") +
      MatrixSet("google", "urn:ogc:def:crs:EPSG:6.18.3:3857", "", 19) +
      MatrixSet("epsg", "EPSG:3857", "EPSG:3857:", 5) +
      MatrixSet("wgs84", "urn:ogc:def:crs:EPSG::4326", "", 5) +
      MatrixSet("halved", "EPSG:3857", "", 5, 2) + "</Contents></Capabilities>";
  const std::vector<WmtsLayer> layers = ParseWmtsLayers(capabilities, "https://example.org/wmts");
  // Layers without usable tiles are still listed. A wrong count has to end the test here, as the
  // loop below indexes cases by the layer's position.
  ASSERT_EQ(layers.size(), 7u);
  struct Case {
    const char* name;
    const char* tileTemplate;
  };
  // In the order of the Layer calls above. Layer, style and set names are filled in, while matrix,
  // row and column become {z}, {y} and {x}; a level prefix such as EPSG:3857: stays before {z}. Of
  // the empty ones, degrees has another system, coarse doubled scales, time an unfilled {Time},
  // and norow no {TileRow}.
  const Case cases[] = {
      {"ortho", "https://example.org/wmts/ortho/default/google/{z}/{y}/{x}.png"},
      {"prefixed", "https://example.org/wmts/prefixed/default/epsg/EPSG:3857:{z}/{y}/{x}.png"},
      {"kvp",
       "https://tiles.example.org/kvp?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=kvp&"
       "STYLE=default&TILEMATRIXSET=google&TILEMATRIX={z}&TILEROW={y}&TILECOL={x}&"
       "FORMAT=image/jpeg"},
      // Not the web map's layout, or a dimension not given: no tiles.
      {"degrees", ""},
      {"coarse", ""},
      {"time", ""},
      {"norow", ""},
  };
  for (size_t k = 0; k < layers.size(); ++k) {
    EXPECT_EQ(layers[k].name, cases[k].name);
    EXPECT_EQ(layers[k].title, std::string("Title of ") + cases[k].name);
    EXPECT_EQ(layers[k].tileTemplate, cases[k].tileTemplate) << cases[k].name;
  }
  // Text that is not well-formed XML is expected to give an empty list.
  EXPECT_TRUE(ParseWmtsLayers("<html>not capabilities", "https://example.org").empty());
}

TEST(WmtsSourceTest, TheCapabilitiesAreAskedForUnlessTheAddressNamesThem) {
  EXPECT_EQ(WmtsCapabilitiesUrl("https://example.org/wmts"),
            "https://example.org/wmts?SERVICE=WMTS&REQUEST=GetCapabilities&VERSION=1.0.0");
  // An address that already has a query keeps it and is extended with & instead of ?.
  EXPECT_EQ(WmtsCapabilitiesUrl("https://example.org/wmts?key=1"),
            "https://example.org/wmts?key=1&SERVICE=WMTS&REQUEST=GetCapabilities&VERSION=1.0.0");
  EXPECT_EQ(WmtsCapabilitiesUrl("https://example.org/wmts/1.0.0/WMTSCapabilities.xml"),
            "https://example.org/wmts/1.0.0/WMTSCapabilities.xml");
  // The parameter name counts in lower case too, so no second request is added.
  EXPECT_EQ(WmtsCapabilitiesUrl("https://example.org/WMTS?request=GetCapabilities"),
            "https://example.org/WMTS?request=GetCapabilities");
  EXPECT_TRUE(IsWmtsAddress("https://example.org/WMTS"));
  EXPECT_FALSE(IsWmtsAddress("https://example.org/wms"));
}

}  // namespace
}  // namespace tilor::imagery
