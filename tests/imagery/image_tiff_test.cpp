// A tile's GeoTIFF takes the tile grid's projection from a header made once
// per shape: its bytes must be those GDAL writes with the projection set on
// the raster itself, with and without transparent pixels, whatever the tile.

#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "imagery/image_mosaic.h"
#include "imagery/image_writers.h"
#include "terrain/gdal_environment.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/spatial_reference.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::imagery {
namespace {

// The writer's own options (image_writers.cpp), the projection set on the
// raster before GDAL copies it.
std::string WholeGdalGeoTiff(const std::vector<uint8_t>& rgba, const ImageGeoreference& g,
                             bool alpha) {
  const int size = g.size;
  // Without alpha the fourth channel of the pixels is left out of the file altogether.
  const int bands = alpha ? 4 : 3;
  terrain::DatasetHandle memory(
      GDALCreate(GDALGetDriverByName("MEM"), "", size, size, bands, GDT_Byte, nullptr));
  std::vector<uint8_t> plane(static_cast<size_t>(size) * size);
  for (int b = 0; b < bands; ++b) {
    // The pixels are interleaved and GDAL is given one band at a time, so channel b of pixel k is
    // picked from k * kChannels + b.
    for (size_t k = 0; k < plane.size(); ++k) plane[k] = rgba[k * kChannels + b];
    // GDAL counts bands from 1.
    GDALRasterBandH band = GDALGetRasterBand(memory.get(), b + 1);
    EXPECT_EQ(
        GDALRasterIO(band, GF_Write, 0, 0, size, size, plane.data(), size, size, GDT_Byte, 0, 0),
        CE_None);
    // GDAL numbers its red, green, blue and alpha interpretations consecutively, so adding b to
    // red names the right one for each of the four bands.
    EXPECT_EQ(GDALSetRasterColorInterpretation(band, static_cast<GDALColorInterp>(GCI_RedBand + b)),
              CE_None);
  }
  // GDAL's order: x of the west edge, pixel width, rotation, y of the north edge, rotation, pixel
  // height. The height is negative because rows run southwards.
  std::array<double, 6> transform = {g.west, g.pixel, 0, g.north, 0, -g.pixel};
  EXPECT_EQ(GDALSetGeoTransform(memory.get(), transform.data()), CE_None);
  const terrain::SpatialReference crs = terrain::FromWkt(terrain::kTileGridProj);
  EXPECT_EQ(GDALSetSpatialRef(memory.get(), crs.get()), CE_None);
  // These have to stay equal to the writer's options: another compression level or predictor
  // changes the bytes, and the test compares all of them.
  std::vector<const char*> options = {"COMPRESS=DEFLATE", "ZLEVEL=2", "PREDICTOR=2",
                                      "PHOTOMETRIC=RGB", "TILED=YES"};
  if (alpha) options.push_back("ALPHA=UNASSOCIATED");
  // GDAL reads the list up to a null pointer.
  options.push_back(nullptr);
  const terrain::MemoryFile file(".tif");
  {
    // The handle ends with this block, before the bytes are read. GDAL completes a TIFF only when
    // its dataset is closed, so reading earlier could give an unfinished file.
    const terrain::DatasetHandle tiff(
        GDALCreateCopy(GDALGetDriverByName("GTiff"), file.path().c_str(), memory.get(), FALSE,
                       const_cast<char**>(options.data()), nullptr, nullptr));
    EXPECT_TRUE(tiff);
  }
  return file.Bytes();
}

TEST(ImageTiffTest, FilesAreThoseGdalWritesWithTheProjectionSet) {
  // Has to come before the drivers are looked up by name.
  terrain::EnsureGdal();
  struct Case {
    geodesy::TileNumbers tile;
    int32_t size;
    bool transparent;
  };
  // The first and third cases have the same shape at distant places, so a header made for one is
  // used for the other and must not carry its position along. The second adds transparency at the
  // same size, the last another size.
  const Case cases[] = {{{-5560, 14854}, 300, false},
                        {{-5561, 14850}, 300, true},
                        {{100, -2000}, 300, false},
                        {{-5560, 14854}, 512, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.transparent ? " with alpha" : " opaque"));
    std::vector<uint8_t> rgba(static_cast<size_t>(c.size) * c.size * kChannels);
    for (size_t k = 0; k < rgba.size(); ++k) {
      const size_t pixel = k / kChannels;
      // With transparency, the first 20 of every 97 pixels get alpha 0, a period that does not
      // line up with the rows. The colours differ by pixel and channel: channel 1 of pixel 300 is
      // (9300 + 77 + 1) % 256 = 162.
      rgba[k] = k % kChannels == 3
                    ? (c.transparent && pixel % 97 < 20 ? 0 : kOpaque)
                    : static_cast<uint8_t>((pixel * 31 + k % kChannels * 77 + pixel / 300) % 256);
    }
    const ImageGeoreference georeference = ImageGeoreferenceOf(c.tile, c.size);
    // The encoder is not told whether there is transparency and has to find it in the pixels,
    // while the reference file gets it from the case.
    const std::string file = EncodeImage(rgba, georeference, ImageFormat::kTiff);
    const std::string whole = WholeGdalGeoTiff(rgba, georeference, c.transparent);
    // Compared whole, without printing the bytes.
    EXPECT_TRUE(file == whole) << file.size() << " bytes against GDAL's " << whole.size();
  }
}

}  // namespace
}  // namespace tilor::imagery
