#pragma once
// The profile strip's files: "Save profile…" writes the profile shown as CSV
// or as a picture (SVG), "Save railway…" the railway itself with its stations
// as GPX or KML; the same files as the command line's profile writes. The
// file is chosen through the window's dialogs and written complete or not at
// all; a failure is shown with its cause.

#include <QString>
#include <QStringList>

#include "osm/rail_line.h"
#include "osm/rail_profile.h"

namespace tilor::map {

class MapDialogs;

// The path to write and the index of its format among `extensions` (".csv",
// ".svg"): an extension the user typed (any case) decides the format,
// whatever filter the dialog was left at; a name without one takes the
// filter's format and extension; any other extension is kept and the filter
// gives the format.
struct SaveChoice {
  QString path;
  int format = 0;
};
SaveChoice ChooseSaveFile(const QString& typed, int filterIndex, const QStringList& extensions);

// Each asks for a file in `folder` (its name from the railway's), writes it,
// and returns its path, or an empty one when nothing was written.
QString SaveProfile(MapDialogs& dialogs, const QString& folder, const osm::RailLine& line,
                    const osm::RailProfile& profile);
QString SaveRailway(MapDialogs& dialogs, const QString& folder, const osm::RailLine& line,
                    const osm::RailProfile& profile);

}  // namespace tilor::map
