#include "export/tile_file_writer.h"

#include <memory>
#include <pugixml.hpp>

#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

// Builds the document of `file` and hands it to `write`. The KML wrapper owns
// its document, so the document lives only as long as this call.
template <typename Write>
void WithDocument(const TileFile& file, const Write& write) {
  const bool oneTile = file.tiles.size() == 1;
  if (file.format == FileFormat::Gpx) {
    pugi::xml_document document;
    if (oneTile) {
      BuildGpxDocument(document, file.datasetName, file.tiles.front().corners);
    } else {
      BuildRouteGpxDocument(document, file.datasetName, file.tiles);
    }
    write(document);
    return;
  }
  const std::unique_ptr<TXMLDocumentWrapper> document =
      oneTile ? BuildKmlDocument(file.datasetName, file.tiles.front().corners)
              : BuildRouteKmlDocument(file.datasetName, file.tiles);
  write(*document->XMLDocument());
}

}  // namespace

void WriteTileFile(const TileFile& file, const std::string& path) {
  WithDocument(file, [&path](const pugi::xml_document& document) { WriteXmlFile(document, path); });
}

void WriteTileFile(const TileFile& file, std::ostream& out) {
  WithDocument(file, [&out](const pugi::xml_document& document) { SerializeXml(document, out); });
}

}  // namespace tilor::exports
