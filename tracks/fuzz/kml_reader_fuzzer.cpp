// libFuzzer entry point: the KML and KMZ readers must accept any bytes
// without crashing, hanging or touching memory they do not own; bad input is
// a TrackReadError and nothing else. Input that starts like a zip archive
// goes to the KMZ reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tracks/fuzz/fuzz_sink.h"
#include "tracks/kml_reader.h"
#include "tracks/track_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tilor::tracks::FuzzSink sink;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (tilor::tracks::DetectTrackFormat(bytes) == tilor::tracks::TrackFormat::kKmz) {
      tilor::tracks::ReadKmz(bytes, "fuzz.kmz", sink);
    } else {
      tilor::tracks::ReadKml(std::move(bytes), "fuzz.kml", sink);
    }
  } catch (const tilor::tracks::TrackReadError&) {
  }
  return 0;
}
