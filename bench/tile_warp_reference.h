#pragma once
// What the per-tile benchmarks (terrain, imagery) measure the command
// against, and how they measure its memory: gdalwarp onto one tile of the
// tile grid, run as users script it (a process per tile) and as GDAL's warper
// called in-process; and the command in a child process of its own.

#include <gdal.h>

#include <string>
#include <vector>

namespace tilor::bench {

// gdalwarp's words that put the output on the tile grid's projection over
// the box from `west` to west + side and from north - side to `north` (m).
std::vector<std::string> TileGridWarpWords(double west, double north, double side);

// gdalwarp with `words` from `source` to `out`, in a process of its own;
// whether it succeeded.
bool RunGdalwarp(const std::vector<std::string>& words, const std::string& source,
                 const std::string& out);

// The same warp by GDAL's warper in this process ("" with "-of MEM" among
// the words keeps it in memory); whether it succeeded.
bool WarpInProcess(GDALDatasetH source, const std::vector<std::string>& words,
                   const std::string& out);

// tilor-cli with `args` in a child process; its peak resident memory in KiB,
// or -1 when it did not end with status 0.
long CommandPeakKb(const std::vector<std::string>& args);

}  // namespace tilor::bench
