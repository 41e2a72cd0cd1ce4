#pragma once
// How the map writes a position in its status line and in Copy position:
// degrees in the main window's notation, or a UTM or MGRS grid reference as
// national and military maps print them. The choice is kept in the settings.

#include <QString>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_corners.h"

class QSettings;

namespace tilor::map {

enum class PositionNotation { kDegrees, kUtm, kMgrs };

inline constexpr const char* kPositionNotationKey = "position_notation";

// The notation saved, degrees when none (or an unknown value) is.
PositionNotation LoadPositionNotation(const QSettings& settings);
void SavePositionNotation(QSettings& settings, PositionNotation notation);

// "UTM" and "MGRS" (the same in every language); empty for degrees, whose
// name the caller takes from the catalogue.
QString GridNotationName(PositionNotation notation);

// The position written in `notation`; degrees use `degrees`.
QString PositionInNotation(const geodesy::LatLon& position, PositionNotation notation,
                           const geodesy::CornerTextOptions& degrees);

}  // namespace tilor::map
