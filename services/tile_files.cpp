/*
 * Turns tiles and lines into files by pairing a producer, which lays out the bytes for one format,
 * with a target that is either a path or an open stream. Each public function wraps its producer
 * in a lambda and passes it to Write, the one place that tells the two targets apart. Tiles are
 * pulled through a source that returns false at its end, and the coverage and GeoJSON files wrap
 * that source to count what passes through.
 */
#include "services/tile_files.h"

#include <memory>
#include <pugixml.hpp>

#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/xml_serializer.h"
#include "services/coverage_kml.h"
#include "services/route_tiles.h"

namespace tilor::services {
namespace {

void Write(const FileTarget& target, const exports::ByteProducer& produce) {
  if (target.stream() != nullptr) {
    exports::WriteToStream(*target.stream(), target.path(), produce);
  } else {
    exports::WriteFileSafely(target.path(), produce);
  }
}

// The one-tile files are built as documents (the KML wrapper owns its
// document, so the document lives only as long as this call).
void ProduceOneTile(FileFormat format, const std::string& datasetName, const RouteTile& tile,
                    exports::ByteSink& sink) {
  if (format == FileFormat::Gpx) {
    pugi::xml_document document;
    exports::BuildGpxDocument(document, datasetName, tile.corners);
    exports::SerializeXml(document, sink);
    return;
  }
  // The wrapper must stay alive until SerializeXml returns, because XMLDocument() refers to the
  // document it owns.
  const std::unique_ptr<exports::TXMLDocumentWrapper> document =
      exports::BuildKmlDocument(datasetName, tile.corners);
  exports::SerializeXml(*document->XMLDocument(), sink);
}

void ProduceRoute(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                  exports::ByteSink& sink) {
  if (format == FileFormat::Gpx) {
    exports::WriteRouteGpx(sink, datasetName, next);
  } else {
    exports::WriteRouteKml(sink, datasetName, next);
  }
}

// Counts the tiles that `next` hands over.
RouteTileSource Counted(const RouteTileSource& next, size_t& count) {
  // Both arguments are captured by reference, so the source and the counter must outlive the
  // returned function. The count rises only after `next` has delivered a tile; the final false is
  // not counted.
  return [&next, &count](RouteTile& tile) {
    if (!next(tile)) return false;
    ++count;
    return true;
  };
}

// The tiles' GPX file: a lone tile that converts gives the one-tile file, so
// the first two tiles are converted before the file is begun.
void ProduceCoverageGpx(const RouteTileSource& next, exports::ByteSink& sink) {
  RouteTile first;
  RouteTile second;
  const bool hasFirst = next(first);
  // The second tile is asked for only if there was a first. Both calls go through the counting
  // source, so these tiles are counted here and not again when they are replayed below.
  const bool hasSecond = hasFirst && next(second);
  if (hasFirst && !hasSecond) {
    ProduceOneTile(FileFormat::Gpx, kTilesDatasetName, first, sink);
    return;
  }
  size_t handedOver = 0;
  // Replays the two tiles already taken, then goes on with the source. For three tiles, handedOver
  // 0 gives `first`, 1 gives `second` and 2 calls `next`; the call after that returns false and
  // ends the route.
  exports::WriteRouteGpx(sink, kTilesDatasetName, [&](RouteTile& tile) {
    if (handedOver == 0 && hasFirst) {
      tile = std::move(first);
    } else if (handedOver == 1) {
      tile = std::move(second);
    } else if (!next(tile)) {
      return false;
    }
    ++handedOver;
    return true;
  });
}

}  // namespace

void WriteTileFile(FileFormat format, const std::string& datasetName, const RouteTile& tile,
                   const FileTarget& target) {
  Write(target, [&](exports::ByteSink& sink) { ProduceOneTile(format, datasetName, tile, sink); });
}

void WriteRouteFile(FileFormat format, const std::string& datasetName, const RouteTileSource& next,
                    const FileTarget& target) {
  Write(target, [&](exports::ByteSink& sink) { ProduceRoute(format, datasetName, next, sink); });
}

size_t WriteCoverageFile(FileFormat format, const std::string& shapesName,
                         const std::vector<tracks::Shape>& shapes,
                         const std::vector<geodesy::TileNumbers>& tiles, const FileTarget& target) {
  size_t count = 0;
  Write(target, [&](exports::ByteSink& sink) {
    const RouteTileSource converted = ConvertedTilesOf(tiles);
    const RouteTileSource next = Counted(converted, count);
    if (format == FileFormat::Gpx) {
      ProduceCoverageGpx(next, sink);
    } else {
      WriteCoverageKml(sink, kTilesDatasetName, shapesName, shapes, next);
    }
  });
  // Reached only if Write did not throw, so a count is never returned for a file that failed.
  return count;
}

size_t WriteTilesGeoJsonFile(const exports::GeoJsonContent& content,
                             const std::vector<geodesy::TileNumbers>& tiles,
                             const FileTarget& target) {
  size_t count = 0;
  Write(target, [&](exports::ByteSink& sink) {
    // Counting starts afresh with the producer, so the total belongs to the run that wrote the
    // file.
    count = 0;
    const RouteTileSource converted = ConvertedTilesOf(tiles);
    exports::WriteTilesGeoJson(sink, content, Counted(converted, count));
  });
  return count;
}

void WriteLineFile(const LineFile& file, LineFileFormat format, const FileTarget& target) {
  // The exports function of the same name does the layout; this one adds only the choice of
  // target.
  Write(target, [&](exports::ByteSink& sink) { exports::WriteLineFile(file, format, sink); });
}

}  // namespace tilor::services
