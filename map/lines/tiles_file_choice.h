#pragma once
// Where "Save tiles…" writes and in which format: an extension the user typed
// decides the format, whatever filter the dialog was left at, so that a file
// named .gpx is never filled with KML.

#include <QString>

#include "services/tile_files.h"

namespace tilor::map {

// The filters of the save dialog, in this order.
inline constexpr int kKmlFilterIndex = 0;
inline constexpr int kGpxFilterIndex = 1;

struct TilesFileChoice {
  services::FileFormat format = services::FileFormat::Kml;
  QString path;
};

// `typed`: the path from the dialog; `filterIndex`: the filter chosen there.
// A .gpx or .kml extension (any case) gives its format; a name without an
// extension takes the filter's format and extension; any other extension is
// kept and the filter gives the format.
TilesFileChoice ChooseTilesFile(const QString& typed, int filterIndex);

// The name the save dialog suggests: "<line>-tiles.kml" in `folder`, from the
// file name of the line without its extension.
QString SuggestedTilesFile(const QString& folder, const QString& linePath);

}  // namespace tilor::map
