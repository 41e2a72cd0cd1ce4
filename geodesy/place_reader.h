#pragma once
// Reading a place as people write it down: text in, latitude and longitude in
// degrees out, or the problem that stops the reading. Shared by the command
// line and the map window.
//
// Forms read (any case, blanks optional where nothing is run together):
// - decimal degrees with a decimal point or comma, the pair separated by a
//   comma, a semicolon or blanks: "50.0872, 14.4211", "50,0872 14,4211",
//   "-33.86 151.21", and the exponent form of Tilor's corner texts
//   ("8.99322029394808E-6N");
// - a sign (+, -, U+2212) or a hemisphere letter before or after each number:
//   "50.0872N 14.4211E", "N50.0872 E14.4211", "S 33.86, E 151.21". The letters
//   of one text are read in one set: the current language's (`letters`) when
//   they read the text, else the English N, S, E, W when those do; so the
//   corner texts of every language read back, and an English "33S 18E" keeps
//   its south in a language where S means north. A text neither set reads is
//   read with both (the current language's meaning first) to name its problem;
// - degrees and decimal minutes, degrees minutes and seconds, with the marks
//   ° º ˚ (degrees), ' ′ ´ ’ (minutes), " ″ ” '' ′′ (seconds); after a marked
//   degree the minutes and seconds may go without marks ("N 50° 05.232");
//   only the last part of a coordinate may have a fraction;
// - longitude first when the letters say so ("14.4211E 50.0872N"); without
//   letters the first number is the latitude; one lettered and one plain
//   number give the plain one the other axis;
// - geo URIs (RFC 5870): "geo:50.0872,14.4211", an optional altitude and
//   ";" parameters are ignored, except a crs other than wgs84, which is refused.
//
// A comma between two digits may be a decimal comma or the pair's separator.
// Every reading of such commas is tried: when exactly one reading gives a
// place it is taken; when several give different places the text is refused
// as kAmbiguousComma ("1,5,2"); when none does, the most specific problem of
// all readings is reported.
//
// - grid references, UTM/UPS and MGRS (grid_reference.h), when the text
//   reads as no pair of degrees.
//
// Ranges: latitude -90..90, longitude -180..180 (both inclusive); minutes and
// seconds 0 up to but excluding 60.

#include <string>
#include <string_view>

namespace tilor::geodesy {

// The current language's hemisphere letters, UTF-8 (one or more characters each).
struct SignLetters {
  std::string north, south, east, west;
};

enum class PlaceProblem {
  kNone,
  kNothingToRead,     // empty or only blanks
  kLatitudeRange,     // a latitude beyond 90°
  kLongitudeRange,    // a longitude beyond 180°
  kMinutesRange,      // minutes of 60 or more
  kSecondsRange,      // seconds of 60 or more
  kTwoLatitudes,      // both numbers carry a north/south letter
  kTwoLongitudes,     // both numbers carry an east/west letter
  kUnknownLetter,     // a word that is no hemisphere letter
  kUnpairedNumber,    // one coordinate alone, or more than two
  kAmbiguousComma,    // the commas allow more than one place
  kGridZone,          // a UTM zone other than 1..60
  kGridOutsideZone,   // a grid reference beyond its zone's valid range
  kGridBandMismatch,  // a latitude band letter that contradicts the northing
  kMalformed,         // anything else that is not a place
};

struct PlaceReading {
  PlaceProblem problem = PlaceProblem::kNone;
  double lat = 0;  // degrees, north positive; 0 unless ok()
  double lon = 0;  // degrees, east positive; 0 unless ok()
  bool ok() const { return problem == PlaceProblem::kNone; }
};

// Reads `text` (UTF-8; invalid bytes are read as unknown letters). Never
// throws; allocates only for a text that is no pair of degrees.
PlaceReading ReadPlace(std::string_view text, const SignLetters& letters);

}  // namespace tilor::geodesy
