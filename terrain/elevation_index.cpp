/*
 * Builds a list of raster files from paths that may name files or folders, ordered from the finest
 * post spacing to the coarsest. Paths are first expanded into a flat list of files, then each
 * file's header is read through GDAL for its coordinate system, its WGS84 extent and its spacing.
 * A path or file that cannot be used does not stop the build: it is recorded with a reason and the
 * rest go on.
 */
#include "terrain/elevation_index.h"

#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "terrain/elevation_source_check.h"
#include "terrain/gdal_environment.h"
#include "terrain/spatial_reference.h"

namespace tilor::terrain {
namespace {

namespace fs = std::filesystem;

// Points per edge where a file's extent is carried to WGS84: a projected
// file's edges are curves there.
constexpr int kEdgeDensity = 21;

// Metres per degree of latitude, for comparing a geographic file's posts with
// a projected one's (close enough to choose the finer of two).
constexpr double kMetresPerDegree = 111320;

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void LeaveOut(const std::string& path, const std::string& problem, ElevationIndex& index) {
  index.warnings.push_back("\"" + path + "\" is left out: " + problem);
  index.leftOut.push_back(path);
}

struct DatasetCloser {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using DatasetHandle = std::unique_ptr<void, DatasetCloser>;

// The file's entry, or the reason it is left out.
std::optional<ElevationFile> ReadHeader(const std::string& path, std::string& problem) {
  // The refusal check comes before GDAL is asked to open anything, so a refused path never reaches
  // GDALOpenEx.
  if (std::optional<std::string> refusal = ElevationSourceRefusal(path)) {
    problem = std::move(*refusal);
    return std::nullopt;
  }
  // Declared before the dataset handle, so it is destroyed after it: the dataset is also closed
  // within this scope.
  const ElevationGdalScope local;
  // Clears any earlier GDAL error, so that the message read after a failed open belongs to this
  // file.
  CPLErrorReset();
  DatasetHandle dataset(GDALOpenEx(LocalGdalPath(path).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                   nullptr, nullptr, nullptr));
  if (!dataset) {
    const std::string message = LastGdalMessage();
    problem =
        "it cannot be read as an elevation model" + (message.empty() ? "" : " (" + message + ")");
    return std::nullopt;
  }
  if (GDALGetRasterCount(dataset.get()) < 1) {
    problem = "it holds no raster band";
    return std::nullopt;
  }
  std::array<double, 6> transform{};
  // The reference belongs to the dataset and is not released here; it is valid only while the
  // handle is open, which covers its uses below.
  const OGRSpatialReferenceH crs = GDALGetSpatialRef(dataset.get());
  if (crs == nullptr || GDALGetGeoTransform(dataset.get(), transform.data()) != CE_None) {
    problem = "it has no coordinate system";
    return std::nullopt;
  }
  const int width = GDALGetRasterXSize(dataset.get());
  const int height = GDALGetRasterYSize(dataset.get());
  ElevationFile file;
  file.path = path;
  file.crsWkt = WktOf(crs);
  const std::optional<geodesy::LatLonBox> box =
      ExtentOnWgs84(crs, transform, width, height, kEdgeDensity);
  if (!box) {
    problem = "its extent cannot be placed on WGS84";
    return std::nullopt;
  }
  file.box = *box;
  const double postSize = std::hypot(transform[4], transform[5]);
  // Brings both kinds of file to metres. Geographic rows 1/3600 degree apart give 111320 / 3600,
  // about 30.9 metres; a projected file in metres has a factor of 1.
  const double unit = OSRIsGeographic(crs) ? kMetresPerDegree : OSRGetLinearUnits(crs, nullptr);
  file.postSpacing = postSize * unit;
  return file;
}

void AddPath(const std::string& path, RasterFileFilter wanted, std::vector<std::string>& files,
             ElevationIndex& index) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    LeaveOut(path, "it does not exist", index);
    return;
  }
  if (!fs::is_directory(status)) {
    // A pipe would block the reader until something writes to it.
    if (!fs::is_regular_file(status)) {
      LeaveOut(path, "it is a device, a pipe or a socket, not a regular file", index);
      return;
    }
    // A file named directly is taken whatever its name; `wanted` filters only what is found inside
    // folders.
    files.push_back(path);
    return;
  }
  std::vector<std::string> found;
  // With an error code the walk reports failure instead of throwing, and subfolders without read
  // permission are passed over with no warning.
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || entryError) continue;
    if (wanted(it->path().filename().string())) found.push_back(it->path().string());
  }
  // Files found before the failure are still used, so a folder can be listed as left out while
  // some of its files are in the index.
  if (error) LeaveOut(path, "the folder cannot be read to its end", index);
  // Folder iteration has no specified order; sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
}

}  // namespace

bool IsElevationFileName(const std::string& name) {
  // extension() keeps the dot, so "N46.HGT" is looked up as ".hgt".
  const std::string lower = Lower(fs::path(name).extension().string());
  return std::find(kElevationExtensions.begin(), kElevationExtensions.end(), lower) !=
         kElevationExtensions.end();
}

ElevationIndex BuildElevationIndex(const std::vector<std::string>& paths) {
  return BuildRasterIndex(paths, IsElevationFileName);
}

ElevationIndex BuildRasterIndex(const std::vector<std::string>& paths, RasterFileFilter wanted) {
  // GDAL must be set up before ReadHeader opens the first file.
  EnsureGdal();
  ElevationIndex index;
  std::vector<std::string> files;
  for (const std::string& path : paths) AddPath(path, wanted, files, index);
  for (const std::string& path : files) {
    std::string problem;
    if (std::optional<ElevationFile> file = ReadHeader(path, problem)) {
      index.files.push_back(std::move(*file));
    } else {
      LeaveOut(path, problem, index);
    }
  }
  // Finest first. The stable sort leaves files of equal spacing in the order of the given paths,
  // and by name within a folder.
  std::stable_sort(
      index.files.begin(), index.files.end(),
      [](const ElevationFile& a, const ElevationFile& b) { return a.postSpacing < b.postSpacing; });
  return index;
}

}  // namespace tilor::terrain
