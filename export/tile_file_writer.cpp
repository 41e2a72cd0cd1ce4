/*
 * Picks the layout for a tile file and sends it to a path or a stream. Each public function wraps
 * its arguments in a ByteProducer, a callable that writes the whole content into a sink, and hands
 * that to WriteFileSafely or WriteToStream. Both destinations therefore get their content from the
 * same code.
 */
#include "export/tile_file_writer.h"

#include <memory>
#include <pugixml.hpp>

#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

// The window's file of one tile, built as a document (the KML wrapper owns
// its document, so the document lives only as long as this call).
void ProduceOneTile(FileFormat format, const std::string& datasetName, const RouteTile& tile,
                    ByteSink& sink) {
  if (format == FileFormat::Gpx) {
    pugi::xml_document document;
    BuildGpxDocument(document, datasetName, tile.corners);
    SerializeXml(document, sink);
    return;
  }
  const std::unique_ptr<TXMLDocumentWrapper> document = BuildKmlDocument(datasetName, tile.corners);
  SerializeXml(*document->XMLDocument(), sink);
}

void ProduceRoute(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                  ByteSink& sink) {
  if (format == FileFormat::Gpx) {
    WriteRouteGpx(sink, datasetName, next);
  } else {
    WriteRouteKml(sink, datasetName, next);
  }
}

// The producer holds only a reference, so the file must outlive it; the callers below use it
// within one call.
ByteProducer ProducerOf(const TileFile& file) {
  return [&file](ByteSink& sink) {
    // A single tile has its corners directly in the outer folder or root. Any other count, zero
    // included, takes the route layout.
    if (file.tiles.size() == 1) {
      ProduceOneTile(file.format, file.datasetName, file.tiles.front(), sink);
    } else {
      // The source is made inside the lambda, so each run of the producer starts at the first
      // tile.
      ProduceRoute(file.format, file.datasetName, EachTileOf(file.tiles), sink);
    }
  };
}

// Unlike ProducerOf, this draws on the caller's source, which a run uses up. The name and the
// source are held by reference and must outlive the producer.
ByteProducer RouteProducer(FileFormat format, const std::string& datasetName,
                           const RouteTileSource& next) {
  return [format, &datasetName, &next](ByteSink& sink) {
    ProduceRoute(format, datasetName, next, sink);
  };
}

}  // namespace

void WriteTileFile(const TileFile& file, const std::string& path) {
  WriteFileSafely(path, ProducerOf(file));
}

void WriteTileFile(const TileFile& file, std::ostream& out) {
  WriteToStream(out, std::string(kStandardOutputName), ProducerOf(file));
}

// The number of tiles is not known beforehand, so even a source with one tile gives the route
// layout.
void WriteRouteFile(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                    const std::string& path) {
  WriteFileSafely(path, RouteProducer(format, datasetName, next));
}

void WriteRouteFile(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                    std::ostream& out) {
  WriteToStream(out, std::string(kStandardOutputName), RouteProducer(format, datasetName, next));
}

}  // namespace tilor::exports
