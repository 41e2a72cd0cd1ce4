#include "geodesy/grid_reference.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace tilor::geodesy {
namespace {

// The latitude bands C..X (no I, O), 8° each from 80°S; X reaches 84°N.
constexpr std::string_view kBands = "CDEFGHJKLMNPQRSTUVWX";
constexpr double kSouthernmostBand = -80;
constexpr double kBandHeight = 8;
constexpr char kFirstNorthernBand = 'N';
// The latitudes UTM serves, with the half degree of overlap into UPS that
// MGRS allows.
constexpr double kUtmSouthLimit = -80.5;
constexpr double kUtmNorthLimit = 84.5;
// A reference read to the metre may lie that far across a band's edge.
constexpr double kBandTolerance = 2e-5;  // degrees, about 2 m
constexpr int kMaxZone = 60;
constexpr std::size_t kMaxTextLength = 64;
// 1 m: the precision maps print and the status line shows.
constexpr int kMetrePrecision = 5;
constexpr int kSquareLetters = 2;
constexpr std::size_t kMaxMgrsDigits = 11;
// Polar eastings and northings lie between 800 and 3200 km.
constexpr double kMinPolarMetres = 10'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char BandOf(double lat) {
  const int index = static_cast<int>(std::floor((lat - kSouthernmostBand) / kBandHeight));
  const int last = static_cast<int>(kBands.size()) - 1;
  return kBands[index < 0 ? 0 : index > last ? last : index];
}

// A run of the text: digits (with at most one decimal point) or letters.
struct Run {
  bool digits = false;
  std::string text;
};

// The text cut into runs; false when it holds anything but ASCII letters,
// digits, points, blanks and commas.
bool CutIntoRuns(std::string_view text, std::vector<Run>& runs) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsBlank(c) || c == ',') {
      ++i;
      continue;
    }
    if (!IsDigit(c) && !IsLetter(c)) return false;
    Run run;
    run.digits = IsDigit(c);
    while (i < text.size() &&
           (run.digits ? IsDigit(text[i]) || text[i] == '.' : IsLetter(text[i]))) {
      run.text += Upper(text[i++]);
    }
    runs.push_back(std::move(run));
  }
  return true;
}

GridReading Place(double lat, double lon) {
  return {true, PlaceProblem::kNone, lat, lon};
}
GridReading Refused(PlaceProblem problem) {
  return {true, problem};
}

// MGRS: [zone] band square [digits], blanks anywhere between the parts.
bool HasMgrsShape(const std::vector<Run>& runs, std::string& compact) {
  std::string letters;
  std::size_t i = 0;
  if (i < runs.size() && runs[i].digits) compact += runs[i++].text;
  if (compact.size() > 2 || compact.find('.') != std::string::npos) return false;
  while (i < runs.size() && !runs[i].digits) letters += runs[i++].text;
  if (letters.size() != 1 + kSquareLetters) return false;
  compact += letters;
  for (; i < runs.size(); ++i) {
    if (!runs[i].digits || runs[i].text.find('.') != std::string::npos) return false;
    compact += runs[i].text;
  }
  return true;
}

GridReading ReadMgrs(const std::string& compact) {
  // Easting and northing digits come in pairs, at most to the micrometre.
  const std::size_t digits = compact.size() - compact.find_last_not_of("0123456789") - 1;
  if (digits % 2 != 0 || digits > 2 * kMaxMgrsDigits) return Refused(PlaceProblem::kMalformed);
  int zone = 0;
  bool north = false;
  double x = 0, y = 0, lat = 0, lon = 0;
  int precision = 0;
  try {
    GeographicLib::MGRS::Reverse(compact, zone, north, x, y, precision, true);
    GeographicLib::UTMUPS::Reverse(zone, north, x, y, lat, lon, true);
    return Place(lat, lon);
  } catch (const std::exception&) {
  }
  // A reference some other band letter makes valid is refused for its band.
  const std::size_t band = compact.find_first_not_of("0123456789");
  if (band == 0 || band == std::string::npos) return Refused(PlaceProblem::kGridOutsideZone);
  for (const char other : kBands) {
    std::string changed = compact;
    changed[band] = other;
    try {
      GeographicLib::MGRS::Reverse(changed, zone, north, x, y, precision, true);
      return Refused(PlaceProblem::kGridBandMismatch);
    } catch (const std::exception&) {
    }
  }
  return Refused(PlaceProblem::kGridOutsideZone);
}

bool ReadMetres(const std::string& text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// "E", "N", "ME", "MN" after a number: which axis it is; 0 for none.
char AxisSuffix(const std::vector<Run>& runs, std::size_t& i) {
  if (i >= runs.size() || runs[i].digits) return 0;
  const std::string_view word = runs[i].text;
  const std::string_view axis = word.size() == 2 && word[0] == 'M' ? word.substr(1) : word;
  if (axis != "E" && axis != "N") return 0;
  ++i;
  return axis[0];
}

// UTM: zone (1..60) and a band or hemisphere letter; UPS: the hemisphere
// letter alone. Then easting and northing.
GridReading ReadUtm(const std::vector<Run>& runs) {
  std::size_t i = 0;
  int zone = 0;
  if (runs[i].digits) {
    const std::string& digits = runs[i++].text;
    if (digits.size() > 2 || digits.find('.') != std::string::npos) return {};
    zone = std::stoi(digits);
  }
  if (i >= runs.size() || runs[i].digits || runs[i].text.size() != 1) return {};
  const char letter = runs[i++].text[0];
  const bool hemisphere = letter == 'N' || letter == 'S';
  if (!hemisphere && (zone == 0 || kBands.find(letter) == std::string_view::npos)) return {};
  std::array<double, 2> numbers{};
  std::array<char, 2> axes{};
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (i >= runs.size() || !runs[i].digits || !ReadMetres(runs[i].text, numbers[k])) return {};
    ++i;
    axes[k] = AxisSuffix(runs, i);
  }
  if (i != runs.size()) return {};
  // Without a zone only metres make a polar reference: "N 95 14" stays a
  // latitude beyond 90°.
  if (zone == 0 && !runs[0].digits &&
      (numbers[0] < kMinPolarMetres || numbers[1] < kMinPolarMetres)) {
    return {};
  }
  if (axes[0] != 0 && axes[0] == axes[1]) return Refused(PlaceProblem::kMalformed);
  const bool swapped = axes[0] == 'N' || axes[1] == 'E';
  const double easting = swapped ? numbers[1] : numbers[0];
  const double northing = swapped ? numbers[0] : numbers[1];

  if (zone > kMaxZone || (zone == 0 && runs[0].digits)) return Refused(PlaceProblem::kGridZone);
  const bool north = hemisphere ? letter == 'N' : letter >= kFirstNorthernBand;
  double lat = 0, lon = 0;
  try {
    GeographicLib::UTMUPS::Reverse(zone, north, easting, northing, lat, lon, true);
  } catch (const std::exception&) {
    return Refused(PlaceProblem::kGridOutsideZone);
  }
  if (zone != GeographicLib::UTMUPS::UPS && (lat < kUtmSouthLimit || lat > kUtmNorthLimit)) {
    return Refused(PlaceProblem::kGridOutsideZone);
  }
  if (!hemisphere && BandOf(lat - kBandTolerance) != letter &&
      BandOf(lat + kBandTolerance) != letter) {
    return Refused(PlaceProblem::kGridBandMismatch);
  }
  return Place(lat, lon);
}

std::string Metres(double value) {
  return std::to_string(std::llround(value));
}

}  // namespace

GridReading ReadGridReference(std::string_view text) {
  if (text.size() > kMaxTextLength) return {};
  std::vector<Run> runs;
  if (!CutIntoRuns(text, runs) || runs.empty()) return {};
  std::string compact;
  // MGRS is written without commas.
  if (text.find(',') == std::string_view::npos && HasMgrsShape(runs, compact)) {
    return ReadMgrs(compact);
  }
  return ReadUtm(runs);
}

std::string UtmText(LatLon place) {
  try {
    int zone = 0;
    bool north = false;
    double x = 0, y = 0;
    GeographicLib::UTMUPS::Forward(place.lat, place.lon, zone, north, x, y);
    const std::string numbers = Metres(x) + ' ' + Metres(y);
    if (zone == GeographicLib::UTMUPS::UPS) return (north ? "N " : "S ") + numbers;
    return std::to_string(zone) + BandOf(place.lat) + ' ' + numbers;
  } catch (const std::exception&) {
    return {};
  }
}

std::string MgrsText(LatLon place, bool grouped) {
  try {
    int zone = 0;
    bool north = false;
    double x = 0, y = 0;
    GeographicLib::UTMUPS::Forward(place.lat, place.lon, zone, north, x, y);
    std::string mgrs;
    GeographicLib::MGRS::Forward(zone, north, x, y, place.lat, kMetrePrecision, mgrs);
    if (!grouped) return mgrs;
    // zone and band, the square's letters, easting digits, northing digits
    const std::size_t square = mgrs.find_first_not_of("0123456789") + 1;
    const std::size_t digits = square + kSquareLetters;
    const std::size_t half = (mgrs.size() - digits) / 2;
    return mgrs.substr(0, square) + ' ' + mgrs.substr(square, kSquareLetters) + ' ' +
           mgrs.substr(digits, half) + ' ' + mgrs.substr(digits + half);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tilor::geodesy
