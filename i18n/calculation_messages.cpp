#include "i18n/calculation_messages.h"

#include "geodesy/goode_projection.h"
#include "i18n/translatable_texts.h"

namespace tilor::i18n {

std::string OutOfWorldMessage() {
  return Current(rsErrOutOfWorld);
}

std::string ConversionFailureMessage(int32_t status) {
  switch (status) {
    case geodesy::kOutsideMap:
      return Current(rsErrTileOutOfMap);
    case geodesy::kBeyondPole:
      return Current(rsErrMathOver);
    default:
      return Current(rsErrUndef1) + " " + std::to_string(status) + Current(rsErrUndef2);
  }
}

std::string VincentyFailureMessage(geodesy::VincentyFailure failure) {
  return Current(failure == geodesy::VincentyFailure::SamePoints ? rsErrSamePoints
                                                                 : rsErrFormulaFailed);
}

}  // namespace tilor::i18n
