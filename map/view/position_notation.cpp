/*
 * Writes a position in one of three notations and keeps the chosen one in the settings as a word.
 * The enum's numeric values index the table of words for both loading and saving, so the two must
 * keep the same order and length. Grid text is used when there is any, degrees otherwise.
 */
#include "map/view/position_notation.h"

#include <QSettings>
#include <array>

#include "geodesy/grid_reference.h"

namespace tilor::map {
namespace {

// The settings' values, in the order of the enum.
constexpr std::array<const char*, 3> kValues = {"degrees", "utm", "mgrs"};

}  // namespace

PositionNotation LoadPositionNotation(const QSettings& settings) {
  const QString value = settings.value(kPositionNotationKey).toString();
  for (std::size_t i = 0; i < kValues.size(); ++i) {
    // The comparison is exact: "utm" at index 1 gives kUtm, while "UTM" matches nothing and ends
    // as degrees.
    if (value == kValues[i]) return static_cast<PositionNotation>(i);
  }
  return PositionNotation::kDegrees;
}

void SavePositionNotation(QSettings& settings, PositionNotation notation) {
  settings.setValue(kPositionNotationKey, kValues[static_cast<std::size_t>(notation)]);
}

QString GridNotationName(PositionNotation notation) {
  switch (notation) {
    case PositionNotation::kUtm:
      return "UTM";
    case PositionNotation::kMgrs:
      return "MGRS";
    case PositionNotation::kDegrees:
      break;
  }
  return {};
}

QString PositionInNotation(const geodesy::LatLon& position, PositionNotation notation,
                           const geodesy::CornerTextOptions& degrees) {
  // Stays empty for the degrees notation too, which so reaches CornerText by the same check as a
  // grid gap.
  std::string text;
  if (notation == PositionNotation::kUtm) text = geodesy::UtmText(position.lat, position.lon);
  if (notation == PositionNotation::kMgrs) {
    text = geodesy::MgrsText(position.lat, position.lon, true);
  }
  // Degrees, and the grid's gap (none: every place has a reference).
  if (text.empty()) text = geodesy::CornerText(position.lat, position.lon, degrees);
  return QString::fromStdString(text);
}

}  // namespace tilor::map
