#pragma once
// The messages of a refused calculation, in the current language: shared by
// the main window (message boxes) and the command line (standard error).

#include <cstdint>
#include <string>

#include "geodesy/vincenty.h"

namespace tilor::i18n {

// rsErrOutOfWorld.
std::string OutOfWorldMessage();

// The message for a corner whose conversion status is not kConverted:
// rsErrTileOutOfMap for kOutsideMap, rsErrMathOver for kBeyondPole, and for
// any other status rsErrUndef1 + " " + the status + rsErrUndef2.
std::string ConversionFailureMessage(int32_t status);

// rsErrSamePoints or rsErrFormulaFailed.
std::string VincentyFailureMessage(geodesy::VincentyFailure failure);

}  // namespace tilor::i18n
