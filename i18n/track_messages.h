#pragma once
// The problems of the line-file readers and of the OSM readers in the current
// language, worded here alone: shared by the map window (its error box) and
// the command line (standard error).

#include <string>

#include "osm/osm_read_error.h"
#include "tracks/track_read_error.h"

namespace tilor::i18n {

// The problem of `error` in the current language, its values filled in as the
// reader gave them ("nicht wohlgeformtes XML: syntax error").
std::string TrackProblemMessage(const tracks::TrackReadError& error);
std::string OsmProblemMessage(const osm::OsmReadError& error);

// "line N: PROBLEM" in the current language, or the problem alone when the
// reader could not tell the line.
std::string TrackProblemAtLine(const tracks::TrackReadError& error);

// "FILE: line N: PROBLEM" ("FILE: PROBLEM" without a line) in the current
// language, as the window shows it (what() in English).
std::string TrackReadMessage(const tracks::TrackReadError& error);
std::string OsmReadMessage(const osm::OsmReadError& error);

// "Unable to read file "FILE": line N: PROBLEM" in the current language, as
// the command line writes it.
std::string UnreadableFileMessage(const tracks::TrackReadError& error);
std::string UnreadableFileMessage(const osm::OsmReadError& error);

}  // namespace tilor::i18n
