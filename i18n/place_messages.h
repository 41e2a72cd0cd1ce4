#pragma once
// The place reader in the current language: the hemisphere letters it reads
// besides the English ones, and its problems as messages. Shared by the
// command line and the map window.

#include <string>

#include "geodesy/place_reader.h"
#include "geodesy/tile_corners.h"

namespace tilor::i18n {

// rsNorthSgn, rsSouthSgn, rsEastSgn, rsWestSgn of the current language.
geodesy::SignLetters CurrentSignLetters();

// The message for a problem in the current language; empty for kNone.
std::string PlaceProblemMessage(geodesy::PlaceProblem problem);

// Why no tile holds a place, in the current language; empty for kPresent.
std::string TileAbsenceMessage(geodesy::TilePresence presence);

}  // namespace tilor::i18n
