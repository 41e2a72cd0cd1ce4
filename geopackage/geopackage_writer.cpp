/*
 * Builds a GeoPackage in GDAL's memory file system and passes its finished bytes to a sink. Fill
 * creates the three layers and adds shapes, points and tiles inside one transaction; the bytes are
 * read only after the commit and the closing of the dataset. Failures found on the way become
 * exceptions through Fail, and the memory file is removed whether the call succeeds or throws.
 */
#include "geopackage/geopackage_writer.h"

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "terrain/gdal_environment.h"

namespace tilor::geopackage {
namespace {

constexpr char kDriverName[] = "GPKG";
constexpr char kNameField[] = "name";
constexpr char kChainageField[] = "chainage";
constexpr char kXField[] = "x";
constexpr char kZField[] = "z";
// A tile's corners counter-clockwise: A (south-west), D, C, B.
constexpr std::array<int, 4> kCounterClockwiseCorners = {0, 3, 2, 1};

// A name in GDAL's memory file system that no other call uses at once.
std::string MemoryPath() {
  // The process id and an atomic counter form the name, so two threads calling at once get
  // different numbers and do not write into each other's database.
  static std::atomic<unsigned long> counter{0};
  return "/vsimem/tilor-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".gpkg";
}

// Must be called right after the failing GDAL call, before another one can replace the message.
// Without a message, `what` stands alone.
[[noreturn]] void Fail(const std::string& what) {
  const std::string message = terrain::LastGdalMessage();
  throw GeoPackageError(what + (message.empty() ? "" : ": " + message));
}

// Lets a unique_ptr close the dataset with GDALClose, also when an exception leaves the block.
struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// The dataset owns the returned layer, so the pointer must not be deleted or used after the
// dataset is closed.
OGRLayer* CreateLayer(GDALDataset& dataset, const char* name, OGRSpatialReference& wgs84,
                      OGRwkbGeometryType type) {
  OGRLayer* layer = dataset.CreateLayer(name, &wgs84, type, nullptr);
  if (layer == nullptr) Fail(std::string("layer ") + name);
  return layer;
}

void AddField(OGRLayer& layer, const char* name, OGRFieldType type) {
  OGRFieldDefn field(name, type);
  if (layer.CreateField(&field) != OGRERR_NONE) Fail(std::string("field ") + name);
}

// Takes over `geometry`: SetGeometryDirectly gives it to the feature, which frees it. The caller
// must pass a heap object and not delete it.
void AddFeature(OGRLayer& layer, OGRFeature& feature, OGRGeometry* geometry) {
  feature.SetGeometryDirectly(geometry);
  if (layer.CreateFeature(&feature) != OGRERR_NONE) Fail("feature");
}

// Longitude goes first, as x. The ring is not closed here, so `points` must already end with its
// first point; the caller owns the result until a polygon takes it.
OGRLinearRing* Ring(const std::vector<geodesy::LatLon>& points) {
  auto* ring = new OGRLinearRing;
  for (const geodesy::LatLon& p : points) ring->addPoint(p.lon, p.lat);
  return ring;
}

// Returns a new geometry for AddFeature to take over. A line uses only its first part, and stays
// empty when there is none; in an area the first part is the outer ring and the later ones are
// holes, which the flag to OrientedRing tells apart.
OGRGeometry* ShapeGeometry(const tracks::Shape& shape) {
  if (!shape.isArea) {
    auto* line = new OGRLineString;
    if (!shape.parts.empty()) {
      for (const geodesy::LatLon& p : shape.parts.front()) line->addPoint(p.lon, p.lat);
    }
    return line;
  }
  auto* polygon = new OGRPolygon;
  for (std::size_t i = 0; i < shape.parts.size(); ++i) {
    polygon->addRingDirectly(Ring(exports::OrientedRing(shape.parts[i], i == 0)));
  }
  return polygon;
}

std::size_t Fill(GDALDataset& dataset, const exports::GeoJsonContent& content,
                 const exports::RouteTileSource& next) {
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  // Makes x the longitude and y the latitude, as the points below are given; GDAL would otherwise
  // follow the authority's order for WGS84, latitude first.
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  // One area is enough to open the layer to mixed geometry, because a layer declared as line
  // strings does not fit polygons.
  bool areas = false;
  for (const exports::NamedShape& shape : content.shapes) areas = areas || shape.shape->isArea;

  OGRLayer* lines =
      CreateLayer(dataset, exports::kLinesLayer, wgs84, areas ? wkbUnknown : wkbLineString);
  // Fields are added before the first feature, since each feature is built from its layer's
  // definition.
  AddField(*lines, kNameField, OFTString);
  OGRLayer* stations = CreateLayer(dataset, exports::kStationsLayer, wgs84, wkbPoint);
  AddField(*stations, kNameField, OFTString);
  AddField(*stations, kChainageField, OFTReal);
  OGRLayer* tiles = CreateLayer(dataset, exports::kTilesLayer, wgs84, wkbPolygon);
  AddField(*tiles, kXField, OFTInteger);
  AddField(*tiles, kZField, OFTInteger);
  AddField(*tiles, kNameField, OFTString);

  for (const exports::NamedShape& shape : content.shapes) {
    OGRFeature feature(lines->GetLayerDefn());
    feature.SetField(kNameField, shape.name.c_str());
    AddFeature(*lines, feature, ShapeGeometry(*shape.shape));
  }
  for (std::size_t i = 0; i < content.points.size(); ++i) {
    OGRFeature feature(stations->GetLayerDefn());
    feature.SetField(kNameField, content.points[i].name.c_str());
    // The chainages may be fewer than the points, or have gaps; in both cases the field stays
    // unset and reads as null.
    if (i < content.chainages.size() && content.chainages[i]) {
      feature.SetField(kChainageField, *content.chainages[i]);
    }
    const geodesy::LatLon p = content.points[i].point;
    AddFeature(*stations, feature, new OGRPoint(p.lon, p.lat));
  }
  std::size_t count = 0;
  exports::RouteTile tile;
  // Tiles are pulled one at a time until the source returns false, so the whole set need not be
  // held in memory here.
  while (next(tile)) {
    OGRFeature feature(tiles->GetLayerDefn());
    feature.SetField(kXField, tile.numbers.x);
    feature.SetField(kZField, tile.numbers.z);
    feature.SetField(kNameField, tile.name.c_str());
    std::vector<geodesy::LatLon> ring;
    for (const int corner : kCounterClockwiseCorners) {
      ring.push_back(tile.corners.points[corner]);
    }
    // Repeats corner A to close the outline: indices 0, 3, 2, 1 and again 0 make five points.
    ring.push_back(ring.front());
    auto* polygon = new OGRPolygon;
    polygon->addRingDirectly(Ring(ring));
    AddFeature(*tiles, feature, polygon);
    ++count;
  }
  return count;
}

}  // namespace

std::size_t WriteTilesGeoPackage(exports::ByteSink& sink, const exports::GeoJsonContent& content,
                                 const exports::RouteTileSource& next) {
  terrain::EnsureGdal();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(kDriverName);
  if (driver == nullptr) throw GeoPackageError("GDAL has no GeoPackage driver");
  const std::string path = MemoryPath();
  std::size_t count = 0;
  try {
    std::unique_ptr<GDALDataset, DatasetCloser> dataset(
        driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) Fail("GeoPackage");
    // If Fill throws, the commit is skipped and the dataset is closed on leaving the block, before
    // the handler unlinks its file.
    dataset->StartTransaction();
    count = Fill(*dataset, content, next);
    if (dataset->CommitTransaction() != OGRERR_NONE) Fail("GeoPackage");
    dataset.reset();  // closed: every byte is in the memory file
    vsi_l_offset size = 0;
    // FALSE leaves the buffer with the memory file, so `bytes` is borrowed and the file may be
    // unlinked only after the sink has taken them.
    GByte* bytes = VSIGetMemFileBuffer(path.c_str(), &size, FALSE);
    if (bytes == nullptr) Fail("GeoPackage");
    sink.Write({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)});
  } catch (...) {
    VSIUnlink(path.c_str());
    throw;
  }
  VSIUnlink(path.c_str());
  return count;
}

}  // namespace tilor::geopackage
