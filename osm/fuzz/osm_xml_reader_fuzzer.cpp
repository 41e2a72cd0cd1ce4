// libFuzzer entry point: OSM XML read through libosmium, with the bound on
// its tokens in front of the XML parser, must take any bytes without
// crashing, hanging or touching memory it does not own; bad input is a
// OsmReadError and nothing else, and every way it keeps has a point for
// each node. libosmium reads files, so each input is written to one first.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "osm/osm_file_reader.h"
#include "osm/osm_read_error.h"

namespace {

// The file each input is written to, removed when the fuzzer ends.
struct InputFile {
  InputFile()
      : path((std::filesystem::temp_directory_path() /
              ("tilor-fuzz-" + std::to_string(::getpid()) + ".osm"))
                 .string()) {}
  ~InputFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::string path;
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream file(InputPath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const tilor::osm::RailwayFilter filter({{"rail", "tram"}, true});
  try {
    const tilor::osm::RailwayData railways =
        tilor::osm::ReadOsmFile(InputPath(), tilor::osm::OsmFormat::kXml, filter);
    for (const tilor::osm::RailWay& way : railways.ways) {
      if (way.points.size() < 2 || way.points.size() != way.nodes.size()) std::abort();
    }
    for (const tilor::osm::RailRelation& route : railways.relations) {
      if (route.membersMissing > route.wayMembers.size()) std::abort();
    }
  } catch (const tilor::osm::OsmReadError&) {
  }
  return 0;
}
