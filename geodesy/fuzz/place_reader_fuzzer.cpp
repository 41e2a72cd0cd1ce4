// libFuzzer entry point: the place reader must take any bytes without
// crashing, hanging or touching memory it does not own, and a place it
// accepts lies within the ranges of latitude and longitude.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geodesy/place_reader.h"

namespace {

using tilor::geodesy::PlaceReading;
using tilor::geodesy::SignLetters;

// English, and two languages whose letters clash with English or are not ASCII.
const SignLetters kEnglish{"N", "S", "E", "W"};
const SignLetters kCzech{"S", "J", "V", "Z"};
const SignLetters kRussian{"\xD0\xA1", "\xD0\xAE", "\xD0\x92", "\xD0\x97"};

void Check(const PlaceReading& reading) {
  if (!reading.ok()) return;
  if (!(std::fabs(reading.lat) <= 90) || !(std::fabs(reading.lon) <= 180)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(tilor::geodesy::ReadPlace(text, kEnglish));
  Check(tilor::geodesy::ReadPlace(text, kCzech));
  Check(tilor::geodesy::ReadPlace(text, kRussian));
  return 0;
}
