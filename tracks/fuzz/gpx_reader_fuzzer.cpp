// libFuzzer entry point: the GPX reader must accept any bytes without
// crashing, hanging or touching memory it does not own; bad input is a
// TrackReadError and nothing else, and reading in pieces changes nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tracks/fuzz/xml_pieces.h"
#include "tracks/gpx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tilor::tracks::ReadWholeAndInPieces(std::string_view(reinterpret_cast<const char*>(data), size),
                                      tilor::tracks::ReadGpx, tilor::tracks::MakeGpxHandler);
  return 0;
}
