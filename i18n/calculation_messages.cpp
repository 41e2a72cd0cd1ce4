/*
 * Maps conversion statuses and geodesic failures to message ids, and ids to text. The text is
 * looked up only in MessageText, so a stored message follows a later change of language. The
 * string shorthands run both steps at once.
 */
#include "i18n/calculation_messages.h"

#include "geodesy/goode_projection.h"
#include "i18n/translatable_texts.h"

namespace tilor::i18n {

CalculationMessage ConversionFailure(int32_t status) {
  switch (status) {
    case geodesy::kOutsideMap:
      return {CalculationMessageId::TileOutOfMap};
    case geodesy::kBeyondPole:
      return {CalculationMessageId::MathOverflow};
    default:
      // Only this case carries the status, because only its text shows the number.
      return {CalculationMessageId::UnknownStatus, status};
  }
}

CalculationMessage VincentyFailureMessageOf(geodesy::VincentyFailure failure) {
  return {failure == geodesy::VincentyFailure::SamePoints ? CalculationMessageId::SamePoints
                                                          : CalculationMessageId::FormulaFailed};
}

std::string MessageText(const CalculationMessage& message) {
  switch (message.id) {
    case CalculationMessageId::OutOfWorld:
      return Current(rsErrOutOfWorld);
    case CalculationMessageId::TileOutOfMap:
      return Current(rsErrTileOutOfMap);
    case CalculationMessageId::MathOverflow:
      return Current(rsErrMathOver);
    case CalculationMessageId::UnknownStatus:
      // A status of 7 gives the first text, a space, "7" and the second text; no space is added
      // after the number, so the second text must bring its own.
      return Current(rsErrUndef1) + " " + std::to_string(message.status) + Current(rsErrUndef2);
    case CalculationMessageId::SamePoints:
      return Current(rsErrSamePoints);
    case CalculationMessageId::FormulaFailed:
      return Current(rsErrFormulaFailed);
  }
  // Reached only by an id outside the enumeration, which gives an empty text.
  return {};
}

std::string OutOfWorldMessage() {
  return MessageText({CalculationMessageId::OutOfWorld});
}

std::string ConversionFailureMessage(int32_t status) {
  return MessageText(ConversionFailure(status));
}

std::string VincentyFailureMessage(geodesy::VincentyFailure failure) {
  return MessageText(VincentyFailureMessageOf(failure));
}

}  // namespace tilor::i18n
