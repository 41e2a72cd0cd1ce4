#pragma once
// Layers of a WMTS server whose tiles are laid out as the web map's (the
// tile matrix set on EPSG:3857 with 256-pixel tiles, the whole world in one
// tile at level 0 and each level twice the last, such as
// "GoogleMapsCompatible"): such a layer is a tile server of the common
// layout, whose address template the server's capabilities give. Layers only
// in other tile matrix sets are named without a template.

#include <string>
#include <vector>

namespace tilor::imagery {

// Whether `address` names a WMTS server ("wmts" in it, in any case).
bool IsWmtsAddress(const std::string& address);

// The address of the server's capabilities: the address itself when it names
// an XML document or asks for them already, else its GetCapabilities query.
std::string WmtsCapabilitiesUrl(const std::string& address);

struct WmtsLayer {
  std::string name;  // the layer's identifier
  std::string title;
  // An address with {z}, {x} and {y}; "" when no tile matrix set of the
  // layer is the web map's, or the server gives no address for it.
  std::string tileTemplate;
};

// The layers of a capabilities document, in its order; nothing for a
// document that is not one. `address` is the server's, for the tiles of a
// server that gives no address template of its own.
std::vector<WmtsLayer> ParseWmtsLayers(const std::string& capabilities, const std::string& address);

}  // namespace tilor::imagery
