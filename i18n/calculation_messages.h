#pragma once
// The messages of a refused calculation: an id that the services return, and
// its text in the current language, shared by the main window (message boxes)
// and the command line (standard error).

#include <cstdint>
#include <string>

#include "geodesy/vincenty.h"

namespace tilor::i18n {

enum class CalculationMessageId {
  OutOfWorld,     // rsErrOutOfWorld: tile numbers outside the world's bounds
  TileOutOfMap,   // rsErrTileOutOfMap: a corner in an interruption or off the map
  MathOverflow,   // rsErrMathOver: a corner beyond a pole
  UnknownStatus,  // rsErrUndef1 + " " + status + rsErrUndef2
  SamePoints,     // rsErrSamePoints: a side from a point to itself
  FormulaFailed,  // rsErrFormulaFailed: the geodesic inverse did not converge
};

struct CalculationMessage {
  CalculationMessageId id = CalculationMessageId::OutOfWorld;
  int32_t status = 0;  // the conversion status, for UnknownStatus
  bool operator==(const CalculationMessage&) const = default;
};

// The message of a corner whose conversion status is not kConverted.
CalculationMessage ConversionFailure(int32_t status);
// The message of a failed geodesic inverse.
CalculationMessage VincentyFailureMessageOf(geodesy::VincentyFailure failure);

// The text of `message` in the current language.
std::string MessageText(const CalculationMessage& message);

// Shorthands for the texts: rsErrOutOfWorld; the text of ConversionFailure(status);
// the text of VincentyFailureMessageOf(failure).
std::string OutOfWorldMessage();
std::string ConversionFailureMessage(int32_t status);
std::string VincentyFailureMessage(geodesy::VincentyFailure failure);

}  // namespace tilor::i18n
