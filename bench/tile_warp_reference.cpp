/*
 * Runs one tile's warp in two comparable ways: TileGridWarpWords builds the options once, and both
 * the shell route and the in-process route take them unchanged. The memory measurement stands
 * apart, running a command in a forked child.
 */
#include "bench/tile_warp_reference.h"

#include <gdal_utils.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "cli/cli.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::bench {

std::vector<std::string> TileGridWarpWords(double west, double north, double side) {
  std::vector<std::string> words = {"-t_srs", terrain::kTileGridProj, "-te"};
  // -te takes xmin, ymin, xmax, ymax, so the order matters: west 100, north 500 and side 300 give
  // 100.000, 200.000, 400.000, 500.000.
  for (const double edge : {west, north - side, west + side, north}) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", edge);
    words.push_back(text);
  }
  return words;
}

bool RunGdalwarp(const std::vector<std::string>& words, const std::string& source,
                 const std::string& out) {
  // Every word in single quotes for the shell; none of ours holds one.
  std::string command = "gdalwarp -q -overwrite";
  for (const std::string& word : words) command += " '" + word + "'";
  command += " '" + source + "' '" + out + "'";
  return std::system(command.c_str()) == 0;
}

bool WarpInProcess(GDALDatasetH source, const std::vector<std::string>& words,
                   const std::string& out) {
  std::vector<std::string> all = {"-overwrite"};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `all`, which must not change until the options are
  // built.
  for (std::string& word : all) argv.push_back(word.data());
  argv.push_back(nullptr);
  GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv.data(), nullptr);
  GDALDatasetH result = GDALWarp(out.c_str(), nullptr, 1, &source, options, nullptr);
  GDALWarpAppOptionsFree(options);
  if (result == nullptr) return false;
  // Closing flushes the output, so a timed run includes that write.
  GDALClose(result);
  return true;
}

long CommandPeakKb(const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::ostringstream out;
    std::ostringstream err;
    ::_exit(cli::RunCli(args, out, err));
  }
  int status = 0;
  // wait4 reports this child alone, so an earlier, larger child cannot raise the figure.
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

}  // namespace tilor::bench
