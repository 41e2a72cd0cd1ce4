/*
 * Picks the English text for a refused calculation by its failure code. A conversion status
 * without a text of its own still gets a message that carries its number, and a Vincenty failure
 * other than SamePoints counts as a failed formula.
 */
#include "cli/messages.h"

#include "geodesy/goode_projection.h"
#include "i18n/translatable_texts.h"

namespace tilor::cli {

std::string OutOfWorldMessage() {
  return i18n::rsErrOutOfWorld.english;
}

std::string ConversionFailureMessage(int32_t status) {
  switch (status) {
    case geodesy::kOutsideMap:
      return i18n::rsErrTileOutOfMap.english;
    case geodesy::kBeyondPole:
      return i18n::rsErrMathOver.english;
    default:
      return std::string(i18n::rsErrUndef1.english) + " " + std::to_string(status) +
             i18n::rsErrUndef2.english;
  }
}

std::string VincentyFailureMessage(geodesy::VincentyFailure failure) {
  return failure == geodesy::VincentyFailure::SamePoints ? i18n::rsErrSamePoints.english
                                                         : i18n::rsErrFormulaFailed.english;
}

}  // namespace tilor::cli
