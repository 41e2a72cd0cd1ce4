// libFuzzer entry point: the KML and KMZ readers must accept any bytes
// without crashing, hanging or touching memory they do not own; bad input is
// a TrackReadError and nothing else, and reading KML in pieces changes
// nothing. Input that starts like a zip archive goes to the KMZ reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tracks/fuzz/fuzz_sink.h"
#include "tracks/fuzz/xml_pieces.h"
#include "tracks/kml_reader.h"
#include "tracks/track_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (tilor::tracks::DetectTrackFormat(bytes) != tilor::tracks::TrackFormat::kKmz) {
    tilor::tracks::ReadWholeAndInPieces(bytes, tilor::tracks::ReadKml,
                                        tilor::tracks::MakeKmlHandler);
    return 0;
  }
  tilor::tracks::FuzzSink sink;
  try {
    tilor::tracks::ReadKmz(std::string(bytes), "fuzz.kmz", sink);
  } catch (const tilor::tracks::TrackReadError&) {
  }
  return 0;
}
