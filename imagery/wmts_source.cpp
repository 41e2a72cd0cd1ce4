/*
 * Reads a WMTS capabilities document into layers with tile templates in {z}, {x} and {y}. It first
 * collects the matrix sets that match the web map's grid, since only for those are the server's
 * matrix, row and column the level, y and x of a web tile. Each layer is then tied to the first of
 * its linked sets that yields a usable template, built from the layer's own resource address or
 * else from a GetTile query.
 */
#include "imagery/wmts_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

namespace tilor::imagery {
namespace {

// The web map at level 0: one tile of 256 pixels over the whole world, whose
// scale denominator (0.28 mm pixels) and north-west corner (m) are these.
constexpr int kWebTileSize = 256;
constexpr double kLevel0Scale = 559082264.0287178;
constexpr double kWorldEdge = 20037508.342789244;
// How far a matrix may stray from the web map's and still be taken as it.
constexpr double kScaleTolerance = 0.01;  // relative
// Lets through corners that a server has rounded, such as -20037508.
constexpr double kCornerTolerance = 1;    // m
constexpr int kMaxLevel = 30;

// The lambda takes an unsigned char because tolower is undefined for negative values, which bytes
// of non-ASCII text can have.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The element's child whose local name (without a namespace) is `name`.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  return node.find_child([name](const pugi::xml_node& child) {
    const std::string_view full = child.name();
    const size_t colon = full.rfind(':');
    return (colon == std::string_view::npos ? full : full.substr(colon + 1)) == name;
  });
}

// Direct children only, in document order, matched by local name as in Child.
std::vector<pugi::xml_node> Children(const pugi::xml_node& node, std::string_view name) {
  std::vector<pugi::xml_node> found;
  for (const pugi::xml_node& child : node.children()) {
    const std::string_view full = child.name();
    const size_t colon = full.rfind(':');
    if ((colon == std::string_view::npos ? full : full.substr(colon + 1)) == name) {
      found.push_back(child);
    }
  }
  return found;
}

// A missing child gives an empty string, so callers test for emptiness or let the number parsers
// return 0.
std::string Text(const pugi::xml_node& node, std::string_view name) {
  return Child(node, name).child_value();
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The common prefix of the set's matrix identifiers before the level
// ("" for "0", "1", …; "EPSG:3857:" for "EPSG:3857:0", …), when every
// matrix is the web map's at the level its identifier ends in.
std::optional<std::string> WebMapPrefix(const pugi::xml_node& set) {
  // Only a first filter on the name of the coordinate system; the geometry of each matrix is
  // checked below.
  const std::string crs = Lower(Text(set, "SupportedCRS"));
  if (crs.find("3857") == std::string::npos && crs.find("900913") == std::string::npos) {
    return std::nullopt;
  }
  std::optional<std::string> prefix;
  const std::vector<pugi::xml_node> matrices = Children(set, "TileMatrix");
  if (matrices.empty()) return std::nullopt;
  for (const pugi::xml_node& matrix : matrices) {
    const double scale = std::atof(Text(matrix, "ScaleDenominator").c_str());
    // A missing or unreadable scale parses as 0 and is turned away here, before the division and
    // the logarithm.
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    // The scale halves per level, so the level is the rounded log2 of the ratio. 550000 gives
    // 9.99, hence level 10, and is 0.7 % off that level's scale, so it passes; 400000 also rounds
    // to 10 but is 27 % off and rejects the whole set.
    const int level = static_cast<int>(std::lround(std::log2(kLevel0Scale / scale)));
    if (level < 0 || level > kMaxLevel ||
        std::abs(scale * std::ldexp(1.0, level) / kLevel0Scale - 1) > kScaleTolerance) {
      return std::nullopt;
    }
    double west = 0;
    double north = 0;
    // With the same corner, tile size and number of columns, tile indices agree with the web
    // map's. The level's range was checked above, which keeps the shift by `level` valid.
    if (std::sscanf(Text(matrix, "TopLeftCorner").c_str(), "%lf %lf", &west, &north) != 2 ||
        std::abs(west + kWorldEdge) > kCornerTolerance ||
        std::abs(north - kWorldEdge) > kCornerTolerance ||
        std::atoi(Text(matrix, "TileWidth").c_str()) != kWebTileSize ||
        std::atoi(Text(matrix, "TileHeight").c_str()) != kWebTileSize ||
        std::atoll(Text(matrix, "MatrixWidth").c_str()) != (int64_t{1} << level)) {
      return std::nullopt;
    }
    const std::string identifier = Text(matrix, "Identifier");
    const std::string number = std::to_string(level);
    // "EPSG:3857:10" at level 10 leaves "EPSG:3857:". Zero-padded identifiers fail once they reach
    // two digits: "05" leaves "0" but "10" leaves an empty prefix, and one template could not
    // serve both.
    if (!identifier.ends_with(number)) return std::nullopt;
    const std::string before = identifier.substr(0, identifier.size() - number.size());
    if (prefix && *prefix != before) return std::nullopt;
    prefix = before;
  }
  // An empty prefix is a valid result, distinct from nullopt, which means the set is not usable.
  return prefix;
}

// The address of the server's GetTile by query, from its operations.
std::string GetTileAddress(const pugi::xml_node& capabilities, const std::string& address) {
  for (const pugi::xml_node& operation :
       Children(Child(capabilities, "OperationsMetadata"), "Operation")) {
    if (std::string_view(operation.attribute("name").value()) != "GetTile") continue;
    for (const pugi::xml_node& get : Children(Child(Child(operation, "DCP"), "HTTP"), "Get")) {
      const std::string href = get.attribute("xlink:href").value();
      if (!href.empty()) return href;
    }
  }
  // Without a GetTile address in the document, the address the capabilities came from serves, cut
  // before its query so that its parameters do not mix with those of GetTile.
  return address.substr(0, address.find('?'));
}

std::string WithQuery(const std::string& address) {
  if (address.find('?') == std::string::npos) return address + "?";
  if (address.back() == '?' || address.back() == '&') return address;
  return address + "&";
}

}  // namespace

// Goes by the text alone: "wmts" anywhere in the address counts, in any case, and nothing is
// fetched.
bool IsWmtsAddress(const std::string& address) {
  return Lower(address).find("wmts") != std::string::npos;
}

std::string WmtsCapabilitiesUrl(const std::string& address) {
  const std::string lower = Lower(address);
  if (lower.ends_with(".xml") || lower.find("request=getcapabilities") != std::string::npos) {
    // Such an address already names the document. It is returned as given, not in lower case,
    // since paths can be case-sensitive.
    return address;
  }
  return WithQuery(address) + "SERVICE=WMTS&REQUEST=GetCapabilities&VERSION=1.0.0";
}

std::vector<WmtsLayer> ParseWmtsLayers(const std::string& capabilities,
                                       const std::string& address) {
  std::vector<WmtsLayer> layers;
  pugi::xml_document document;
  if (!document.load_buffer(capabilities.data(), capabilities.size())) return layers;
  const pugi::xml_node root = document.document_element();
  const pugi::xml_node contents = Child(root, "Contents");
  std::map<std::string, std::string> webMapSets;  // identifier -> matrix prefix
  for (const pugi::xml_node& set : Children(contents, "TileMatrixSet")) {
    if (std::optional<std::string> prefix = WebMapPrefix(set)) {
      webMapSets[Text(set, "Identifier")] = *prefix;
    }
  }
  for (const pugi::xml_node& layer : Children(contents, "Layer")) {
    WmtsLayer entry{Text(layer, "Identifier"), Text(layer, "Title"), ""};
    if (entry.name.empty()) continue;
    std::string style;
    for (const pugi::xml_node& node : Children(layer, "Style")) {
      // The first style stands until one marked as default replaces it. With no style at all, the
      // name stays empty and {Style} is replaced by nothing.
      if (style.empty() || std::string_view(node.attribute("isDefault").value()) == "true") {
        style = Text(node, "Identifier");
      }
    }
    for (const pugi::xml_node& link : Children(layer, "TileMatrixSetLink")) {
      // Sets that are not the web map's are absent from the map, so their links are passed over.
      const auto set = webMapSets.find(Text(link, "TileMatrixSet"));
      if (set == webMapSets.end()) continue;
      std::string tiles;
      for (const pugi::xml_node& resource : Children(layer, "ResourceURL")) {
        if (std::string_view(resource.attribute("resourceType").value()) == "tile") {
          tiles = resource.attribute("template").value();
          break;
        }
      }
      // No tile resource is listed, so a query takes its place, with the same placeholders so that
      // both forms go through the replacements below. It asks for the layer's first listed format.
      if (tiles.empty()) {
        const std::string format = Text(layer, "Format");
        tiles = WithQuery(GetTileAddress(root, address)) +
                "SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER={Layer}&STYLE={Style}"
                "&TILEMATRIXSET={TileMatrixSet}&TILEMATRIX={TileMatrix}&TILEROW={TileRow}"
                "&TILECOL={TileCol}&FORMAT=" +
                (format.empty() ? std::string("image/png") : format);
      }
      ReplaceAll(tiles, "{Layer}", entry.name);
      ReplaceAll(tiles, "{Style}", style);
      ReplaceAll(tiles, "{TileMatrixSet}", set->first);
      // The prefix goes before the level: "EPSG:3857:" makes "EPSG:3857:{z}".
      ReplaceAll(tiles, "{TileMatrix}", set->second + "{z}");
      ReplaceAll(tiles, "{TileRow}", "{y}");
      ReplaceAll(tiles, "{TileCol}", "{x}");
      // A dimension the template asks for (a time, an elevation) is not
      // given, and a template without the level, row and column is no tiles'.
      std::string plain = tiles;
      bool complete = true;
      for (const char* needed : {"{z}", "{x}", "{y}"}) {
        complete = complete && plain.find(needed) != std::string::npos;
        ReplaceAll(plain, needed, "");
      }
      // `plain` has lost the three known placeholders, so a brace left in it marks one that
      // nothing fills. The next linked set is then tried.
      if (!complete || plain.find('{') != std::string::npos) continue;
      entry.tileTemplate = tiles;
      break;
    }
    // A layer without a usable set is still returned, with an empty tileTemplate.
    layers.push_back(std::move(entry));
  }
  return layers;
}

}  // namespace tilor::imagery
