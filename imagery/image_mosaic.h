#pragma once
// Colours at points from the image files of a raster index (aerial photos,
// scanned maps, tile sets in MBTiles or GeoPackage), as one seamless mosaic:
// a point takes the finest file whose raster holds a pixel there (a pixel the
// file's mask, alpha band or no-data value leaves empty does not count, so a
// coarser file shows through). The interpolation uses the pixels that hold
// colour, so the edge of a file shows no dark or transparent seam.
//
// Each point's latitude and longitude (WGS84) is transformed into the file's
// own coordinate system, as the elevation mosaic does. A file much finer than
// the output is read at the output's resolution (through its overviews where
// it has them), so memory stays bounded by the points asked for, not by the
// file. A mosaic keeps a fixed number of files open; it is for one thread at a
// time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geodesy/lat_lon.h"
#include "terrain/elevation_index.h"
#include "terrain/resampling.h"

namespace tilor::imagery {

// Bytes per point of an image: red, green, blue, alpha.
inline constexpr size_t kChannels = 4;
inline constexpr uint8_t kOpaque = 255;

// Pixels the points still want: indices into the points, in ascending order.
using PendingPoints = std::vector<size_t>;

// What one call asks for: the points' spacing on the ground says how fine a
// file need be read.
struct SampleRequest {
  terrain::Resampling resampling = terrain::Resampling::kBilinear;
  double pointSpacing = 1;  // m between neighbouring points
};

class ImageMosaic {
 public:
  // `index` must outlive the mosaic.
  explicit ImageMosaic(const terrain::ElevationIndex& index);
  ~ImageMosaic();
  ImageMosaic(const ImageMosaic&) = delete;
  ImageMosaic& operator=(const ImageMosaic&) = delete;

  // Sets rgba[4k .. 4k+3] (opaque) for each point k of `pending` that some
  // file holds and takes it out of `pending`; the others keep their bytes.
  // Returns the indices of the files used, ascending.
  std::vector<size_t> Sample(std::span<const geodesy::LatLon> points, const SampleRequest& request,
                             std::span<uint8_t> rgba, PendingPoints& pending);

  // Drops the files' pixels that GDAL keeps in its block cache for this
  // mosaic, once a tile is done: the next tile shares few of them, and kept
  // they would grow the memory with the area the tiles cover.
  void DropCachedPixels();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Interpolates the colour at continuous pixel position (u, v) (pixel (c, r)
// centred at (c + 0.5, r + 0.5)) of a `width` x `height` RGBA raster whose
// alpha marks the pixels that hold colour; false when the nearest pixel holds
// none. Pixels of the kernel outside the raster or empty are left out and
// the weights of the others scaled up.
bool InterpolateRgba(std::span<const uint8_t> raster, int width, int height, double u, double v,
                     terrain::Resampling resampling, uint8_t* rgba);

}  // namespace tilor::imagery
