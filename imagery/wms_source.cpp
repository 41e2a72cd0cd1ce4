/*
 * Turns a WMS server into a tile scheme: a level fixes the degrees per pixel, from which come the
 * grid's size, the pixel position of a point and the GetMap address of a block. Separately, it
 * builds the capabilities address and reads the layer names from the answer, which can then be
 * passed to the scheme.
 */
#include "imagery/wms_source.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>

namespace tilor::imagery {
namespace {

// Metres per degree of latitude (the mean; a pixel a little larger still
// shows no coarser than the output).
constexpr double kMetresPerDegree = 110574;
// Degrees a side of the whole grid at level 0: one block spans the world's
// longitudes, half of it its latitudes.
constexpr double kWorldDegrees = 360;

// Writes the shortest digits that read back as the same double, with a point as decimal sign in
// any locale, since a comma would split the BBOX values.
std::string Number(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Leaves the address ready for a parameter to be appended: "a" becomes "a?", "a?map=m" becomes
// "a?map=m&", and "a?" stays.
std::string WithQuery(const std::string& address) {
  if (address.find('?') == std::string::npos) return address + "?";
  if (address.back() == '?' || address.back() == '&') return address;
  return address + "&";
}

double DegreesPerPixel(int level) {
  return kWorldDegrees / (kWmsBlockSize * std::ldexp(1.0, level));
}

// Percent-encodes a layer name for the query.
std::string Encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter two escapes. The
  // unsigned type keeps bytes above 127 valid for isalnum and as indices into kHex.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ':' || c == ',') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

}  // namespace

// A pixel measures about 77747 m at level 0 and halves with each level, so a spacing of 10000 m
// gives level 3 (9718 m), as level 2 still has 19437 m. A zero, negative or NaN spacing meets no
// level and ends at kMaxXyzZoom.
int WmsLevelForSpacing(double pointSpacing) {
  for (int level = 0; level < kMaxXyzZoom; ++level) {
    if (DegreesPerPixel(level) * kMetresPerDegree <= pointSpacing) return level;
  }
  return kMaxXyzZoom;
}

TileScheme WmsScheme(const std::string& address, const std::string& layer, int level) {
  TileScheme scheme;
  scheme.tileSize = kWmsBlockSize;
  scheme.level = level;
  scheme.columns = int64_t{1} << level;
  // At level 0 the halving would give no row; the single block then reaches from 90 down to -270
  // degrees of latitude.
  scheme.rows = std::max<int64_t>(1, scheme.columns / 2);
  const double degrees = DegreesPerPixel(level);
  scheme.toPixel = [degrees](const geodesy::LatLon& p, double& u, double& v) {
    u = (p.lon + 180) / degrees;
    v = (90 - p.lat) / degrees;
    return true;
  };
  const std::string base =
      WithQuery(address) + "SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=" + Encoded(layer) +
      "&STYLES=&SRS=EPSG:4326&FORMAT=image/png&TRANSPARENT=TRUE&WIDTH=" +
      std::to_string(kWmsBlockSize) + "&HEIGHT=" + std::to_string(kWmsBlockSize) + "&BBOX=";
  const double span = degrees * kWmsBlockSize;
  scheme.url = [base, span](int64_t x, int64_t y) {
    // Rows count from the north. At level 1 a block spans 180 degrees, so block (1, 0) asks for
    // 0,-90,180,90: west, south, east, north.
    const double west = -180 + static_cast<double>(x) * span;
    const double north = 90 - static_cast<double>(y) * span;
    return base + Number(west) + "," + Number(north - span) + "," + Number(west + span) + "," +
           Number(north);
  };
  return scheme;
}

std::string WmsCapabilitiesUrl(const std::string& address) {
  return WithQuery(address) + "SERVICE=WMS&VERSION=1.1.1&REQUEST=GetCapabilities";
}

std::vector<WmsLayer> ParseWmsLayers(const std::string& capabilities) {
  std::vector<WmsLayer> layers;
  pugi::xml_document document;
  if (!document.load_buffer(capabilities.data(), capabilities.size())) return layers;
  // Finds layers at any depth and under any namespace prefix, so the children of an unnamed group
  // are listed although the group itself is skipped below.
  for (const pugi::xpath_node& node : document.select_nodes("//*[local-name()='Layer']")) {
    const pugi::xml_node layer = node.node();
    const pugi::xml_node name = layer.find_child([](const pugi::xml_node& child) {
      return std::string_view(child.name()).ends_with("Name");
    });
    if (!name || std::string(name.child_value()).empty()) continue;
    const pugi::xml_node title = layer.find_child([](const pugi::xml_node& child) {
      return std::string_view(child.name()).ends_with("Title");
    });
    layers.push_back({name.child_value(), title ? title.child_value() : ""});
  }
  return layers;
}

}  // namespace tilor::imagery
