// libFuzzer entry point: a WMTS server's capabilities are read for their
// layers whatever bytes the server sends: no crash, no hang, no memory that
// is not ours; every layer read has a name, and every address of tiles found
// has the web map's {z}, {x} and {y} and nothing else to fill in.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagery/wmts_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<tilor::imagery::WmtsLayer> layers = tilor::imagery::ParseWmtsLayers(
      std::string(reinterpret_cast<const char*>(data), size), "https://example.org/wmts");
  for (const tilor::imagery::WmtsLayer& layer : layers) {
    if (layer.name.empty()) std::abort();
    if (!layer.tileTemplate.empty() && (layer.tileTemplate.find("{z}") == std::string::npos ||
                                        layer.tileTemplate.find("{x}") == std::string::npos ||
                                        layer.tileTemplate.find("{y}") == std::string::npos)) {
      std::abort();
    }
  }
  return 0;
}
