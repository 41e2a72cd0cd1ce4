#include "i18n/place_messages.h"

#include "i18n/translatable_texts.h"

namespace tilor::i18n {

geodesy::SignLetters CurrentSignLetters() {
  return {Current(rsNorthSgn), Current(rsSouthSgn), Current(rsEastSgn), Current(rsWestSgn)};
}

std::string PlaceProblemMessage(geodesy::PlaceProblem problem) {
  using geodesy::PlaceProblem;
  switch (problem) {
    case PlaceProblem::kNone:
      return {};
    case PlaceProblem::kNothingToRead:
      return Current(rsPlaceNothing);
    case PlaceProblem::kLatitudeRange:
      return Current(rsPlaceLatRange);
    case PlaceProblem::kLongitudeRange:
      return Current(rsPlaceLonRange);
    case PlaceProblem::kMinutesRange:
      return Current(rsPlaceMinRange);
    case PlaceProblem::kSecondsRange:
      return Current(rsPlaceSecRange);
    case PlaceProblem::kTwoLatitudes:
      return Current(rsPlaceTwoLats);
    case PlaceProblem::kTwoLongitudes:
      return Current(rsPlaceTwoLons);
    case PlaceProblem::kUnknownLetter:
      return Current(rsPlaceLetter);
    case PlaceProblem::kUnpairedNumber:
      return Current(rsPlaceUnpaired);
    case PlaceProblem::kAmbiguousComma:
      return Current(rsPlaceComma);
    case PlaceProblem::kMalformed:
      break;
  }
  return Current(rsPlaceMalformed);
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
  return Current(rsPlaceMapEdge);
}

}  // namespace tilor::i18n
