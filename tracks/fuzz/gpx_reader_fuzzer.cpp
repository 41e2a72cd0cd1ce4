// libFuzzer entry point: the GPX reader must accept any bytes without
// crashing, hanging or touching memory it does not own; bad input is a
// TrackReadError and nothing else.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tracks/fuzz/fuzz_sink.h"
#include "tracks/gpx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tilor::tracks::FuzzSink sink;
  try {
    tilor::tracks::ReadGpx(std::string(reinterpret_cast<const char*>(data), size), "fuzz.gpx",
                           sink);
  } catch (const tilor::tracks::TrackReadError&) {
  }
  return 0;
}
