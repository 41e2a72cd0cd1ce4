/*
 * Wraps the GeoPackage writer as a producer of bytes and runs it on the target's open stream if
 * there is one, else on its path.
 */
#include "services/geopackage_file.h"

#include "geopackage/geopackage_writer.h"
#include "services/route_tiles.h"

namespace tilor::services {

std::size_t WriteTilesGeoPackageFile(const exports::GeoJsonContent& content,
                                     const std::vector<geodesy::TileNumbers>& tiles,
                                     const FileTarget& target) {
  // Set inside `produce`, so it means something only after one of the two writers has run it.
  std::size_t count = 0;
  const exports::ByteProducer produce = [&](exports::ByteSink& sink) {
    count = geopackage::WriteTilesGeoPackage(sink, content, ConvertedTilesOf(tiles));
  };
  if (target.stream() != nullptr) {
    exports::WriteToStream(*target.stream(), target.path(), produce);
  } else {
    exports::WriteFileSafely(target.path(), produce);
  }
  return count;
}

}  // namespace tilor::services
