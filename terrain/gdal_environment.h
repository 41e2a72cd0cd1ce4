#pragma once
// GDAL set up once per process for the terrain library: every driver
// registered, a block cache of fixed size, and GDAL's own messages kept off
// the terminal (the library words its failures itself).

#include <string>

namespace tilor::terrain {

// GDAL's block cache: the raster blocks of every open file share it, so memory
// stays the same however many tiles a job has.
inline constexpr long long kBlockCacheBytes = 256LL * 1024 * 1024;

// Safe to call from any thread, any number of times.
void EnsureGdal();

// The last message GDAL gave on this thread, or "" (for warnings).
std::string LastGdalMessage();

}  // namespace tilor::terrain
