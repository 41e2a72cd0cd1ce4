#pragma once
// GDAL set up once per process for the terrain library: every driver
// registered, a block cache of fixed size, and GDAL's own messages kept off
// the terminal (the library words its failures itself).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tilor::terrain {

// GDAL's block cache: the raster blocks of every open file share it, so memory
// stays the same however many tiles a job has.
inline constexpr long long kBlockCacheBytes = 256LL * 1024 * 1024;

// Safe to call from any thread, any number of times.
void EnsureGdal();

// While one lives, GDAL on this thread reads elevation files as local data
// only: no virtual raster's raw band (which takes any file's bytes as
// heights) and no code in a virtual raster runs. Other threads, and this one
// afterwards, keep their settings (another part of the program may open
// network sources on purpose).
class ElevationGdalScope {
 public:
  ElevationGdalScope();
  ~ElevationGdalScope();
  ElevationGdalScope(const ElevationGdalScope&) = delete;
  ElevationGdalScope& operator=(const ElevationGdalScope&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The last message GDAL gave on this thread, or "" (for warnings).
std::string LastGdalMessage();

}  // namespace tilor::terrain
