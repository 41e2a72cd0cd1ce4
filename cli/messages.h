#pragma once
// The window's messages for a refused calculation, in English.

#include <cstdint>
#include <string>

#include "geodesy/vincenty.h"

namespace tilor::cli {

// "ERROR!!! Out of world borders (out of quad tree index)!!!"
std::string OutOfWorldMessage();

// The message for a corner whose conversion status is not kConverted: the
// tile-out-of-map text for kOutsideMap, the math-overflow text for
// kBeyondPole, the undefinable-error text with the status for anything else.
std::string ConversionFailureMessage(int32_t status);

// "Points are the same! Zero distance!" or the convergence failure text.
std::string VincentyFailureMessage(geodesy::VincentyFailure failure);

}  // namespace tilor::cli
