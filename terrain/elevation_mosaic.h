#pragma once
// Heights at points from the files of an elevation index, as one seamless
// mosaic: a point takes the finest file whose raster holds it; where files
// meet, the posts of the interpolation that lie beyond one file are read from
// its neighbour, so that sampling across a seam shows no step.
//
// Each point's latitude and longitude (WGS84) is transformed into the file's
// own coordinate system (GIS order: easting or longitude first). A post at a
// file's no-data value is never averaged into a height: the interpolation
// uses the posts that hold heights, and a point whose nearest post is void is
// void unless a coarser file holds a height there.
//
// A mosaic opens its files when first needed and keeps a fixed number open;
// it is for one thread at a time. Rasters are read in the window that the
// points need, through GDAL's block cache, whose size is fixed (see
// gdal_environment.h), so memory does not grow with the number of tiles.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/lat_lon.h"
#include "terrain/elevation_index.h"
#include "terrain/resampling.h"

namespace tilor::terrain {

struct MosaicSampling {
  size_t covered = 0;             // points inside some file's raster (void or not)
  size_t voids = 0;               // covered points that got no height
  std::vector<size_t> filesUsed;  // indices into the index's files, ascending
  // Files whose extent holds some of the points but that could not be opened
  // or read there: indices into the index's files, ascending, with GDAL's
  // words for the failure ("" when it gave none).
  std::vector<std::pair<size_t, std::string>> unreadable;
};

class ElevationMosaic {
 public:
  // `index` must outlive the mosaic.
  explicit ElevationMosaic(const ElevationIndex& index);
  ~ElevationMosaic();
  ElevationMosaic(const ElevationMosaic&) = delete;
  ElevationMosaic& operator=(const ElevationMosaic&) = delete;

  // heights[k] for points[k], metres, NaN where no height (outside every file,
  // void, or a point with a NaN coordinate). The spans have the same size.
  MosaicSampling Sample(std::span<const geodesy::LatLon> points, Resampling resampling,
                        std::span<float> heights);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tilor::terrain
