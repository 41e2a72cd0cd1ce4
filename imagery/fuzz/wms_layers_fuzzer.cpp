// libFuzzer entry point: a WMS server's capabilities are read for their
// layers whatever bytes the server sends: no crash, no hang, no memory that
// is not ours; a document that is not one gives no layers, and every layer
// read has a name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagery/wms_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<tilor::imagery::WmsLayer> layers =
      tilor::imagery::ParseWmsLayers(std::string(reinterpret_cast<const char*>(data), size));
  for (const tilor::imagery::WmsLayer& layer : layers) {
    if (layer.name.empty()) std::abort();
  }
  return 0;
}
