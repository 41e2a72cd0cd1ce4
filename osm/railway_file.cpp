/*
 * Tells the format of an OSM file from its first bytes and passes the file to the matching reader.
 * ReadRailwayFile opens the path once to look at its head, closes it, and lets the chosen branch
 * start again from the beginning. IsOsmFile takes the same look but answers false where
 * ReadRailwayFile would throw.
 */
#include "osm/railway_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "osm/osm_file_reader.h"
#include "osm/osm_read_error.h"
#include "osm/overpass_reader.h"
#include "tracks/cancellable_sink.h"

namespace tilor::osm {
namespace {

std::ifstream OpenRegularFile(const std::string& path) {
  std::error_code error;
  // A path that does not exist passes this check on purpose of the exists() test: the open below
  // then fails and reports kCannotOpen with the system's reason, not kNotRegularFile.
  if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
    throw OsmReadError(path, OsmProblem::kNotRegularFile);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw OsmReadError(path, OsmProblem::kCannotOpen, {std::strerror(errno)});
  return in;
}

std::string ReadHead(std::ifstream& in) {
  std::string head(kOsmHeadSize, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than kOsmHeadSize fills only part of the buffer; cutting to gcount() keeps the
  // zero padding out of the format detection. An empty file gives an empty head.
  head.resize(static_cast<size_t>(in.gcount()));
  return head;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in = OpenRegularFile(path);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw OsmReadError(path, OsmProblem::kCannotRead, {std::strerror(errno)});
  return bytes;
}

}  // namespace

bool IsOsmFile(const std::string& path) {
  // Opening a pipe would wait for its writer: only a regular file is looked into,
  // anything else is left to the line reader, which refuses it in words.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return DetectOsmFormat(ReadHead(in)) != OsmFormat::kUnknown;
}

RailwayData ReadRailwayFile(const std::string& path, const RailwayFilter& filter,
                            const ReadProgress& progress, const std::atomic<bool>* cancel) {
  std::ifstream in = OpenRegularFile(path);
  const OsmFormat format = DetectOsmFormat(ReadHead(in));
  in.close();
  switch (format) {
    case OsmFormat::kUnknown:
      throw OsmReadError(path, OsmProblem::kUnknownFormat);
    case OsmFormat::kOverpassJson: {
      // Parsed in one go: given up before it, or its result after it.
      std::string bytes = ReadWhole(path);
      if (cancel != nullptr && cancel->load()) throw tracks::ReadCancelled();
      RailwayData data = ReadOverpassJson(std::move(bytes), path, filter);
      if (cancel != nullptr && cancel->load()) throw tracks::ReadCancelled();
      return data;
    }
    // The remaining formats share one reader, the only branch that hears of `progress`.
    default:
      return ReadOsmFile(path, format, filter, progress, cancel);
  }
}

}  // namespace tilor::osm
