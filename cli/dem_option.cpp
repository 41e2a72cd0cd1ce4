/*
 * Formats heights with fixed decimals for output and holds the shared message for --dem paths that
 * yield no readable file.
 */
#include "cli/dem_option.h"

#include <charconv>
#include <ostream>

#include "cli/cli.h"

namespace tilor::cli {

const char* const kNoElevationFiles = "none of the elevation files given with --dem can be read";

std::string HeightText(double height) {
  // Centimetres: finer than any elevation model's accuracy.
  constexpr int kDecimals = 2;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, height, std::chars_format::fixed, kDecimals);
  // to_chars adds no terminating zero, so the end pointer sets the length.
  return std::string(buffer, result.ptr);
}

}  // namespace tilor::cli
