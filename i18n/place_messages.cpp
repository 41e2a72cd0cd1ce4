/*
 * Turns results of the place reader and the tile search into texts of the current language, looked
 * up anew on each call.
 */
#include "i18n/place_messages.h"

#include <algorithm>
#include <cstddef>

#include "i18n/translatable_texts.h"

namespace tilor::i18n {

geodesy::SignLetters CurrentSignLetters() {
  return {Current(rsNorthSgn), Current(rsSouthSgn), Current(rsEastSgn), Current(rsWestSgn)};
}

std::string PlaceProblemMessage(geodesy::PlaceProblem problem) {
  if (problem == geodesy::PlaceProblem::kNone) return {};
  // kNone has no table entry, so value 1 reads entry 0; the table must keep the order of the
  // enumerators.
  const auto index = static_cast<size_t>(problem) - 1;
  // A value beyond the table reads as the last problem, "not a place".
  return Current(kPlaceProblemTexts[std::min(index, kPlaceProblemTexts.size() - 1)].text);
}

std::string TileAbsenceMessage(geodesy::TilePresence presence) {
  switch (presence) {
    case geodesy::TilePresence::kPresent:
      return {};
    case geodesy::TilePresence::kBeyondRows:
      return Current(rsPlaceNearPole);
    case geodesy::TilePresence::kCutByEdge:
      break;
  }
  // Reached by kCutByEdge and by a value outside the cases.
  return Current(rsPlaceMapEdge);
}

}  // namespace tilor::i18n
