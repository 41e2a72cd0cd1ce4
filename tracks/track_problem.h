#pragma once
// What a line-file reader found wrong, as an identifier with the values it
// names, so that a front end can word it in the user's language. Each problem
// has its text in i18n/read_problem_texts.h, whose English the errors' own
// words use; %1 and %2 stand for its values in order. Values that come from a
// library or the system (expat's, simdjson's and libzip's words, strerror)
// are passed on as they come.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/read_problem_texts.h"

namespace tilor::tracks {

enum class TrackProblem {
  kCannotOpen,            // %1: the system's error text
  kNotRegularFile,        //
  kCannotRead,            // %1: the system's error text
  kXmlMalformed,          // %1: expat's error text
  kXmlEntity,             // %1: the entity's name
  kGpxRoot,               // %1: the root element
  kGpxVersion,            // %1: the version
  kGpxMissingCoordinate,  // %1: the point element, %2: lat or lon
  kGpxNotNumber,          // %1: lat or lon, %2: its text
  kGpxOutOfRange,         //
  kKmlRoot,               // %1: the root element
  kKmlNoOuterBoundary,    //
  kKmlTrackCoord,         // %1: the gx:coord text
  kKmlCoordinates,        // %1: the coordinate tuple
  kKmzUnreadable,         // %1: libzip's error text
  kKmzNoKml,              //
  kKmzCannotUnpack,       // %1: the entry, %2: libzip's error text
  kKmzTooLarge,           // %1: the entry, %2: the limit in MiB
  kJsonPosition,          //
  kJsonMemberMissing,     // %1: the member
  kJsonTooDeep,           // %1: the nesting limit
  kJsonTypeNotString,     //
  kJsonUnknownType,       // %1: the type
  kJsonTopLevel,          //
  kJsonTextAfter,         //
  kJsonInvalid,           // %1: simdjson's error text
  kXmlMarkupTooLong,      // %1: the limit in MiB
  kEmptyFile,             //
  kUnknownFormat,         //
};

// One text per problem, in the order of the enum: a new problem is its name
// above and its text's row in i18n/read_problem_texts.h.
static_assert(i18n::kTrackProblemStrings.size() ==
                  static_cast<size_t>(TrackProblem::kUnknownFormat) + 1,
              "one text per problem");

// The English pattern of `problem`, e.g. "not a GPX file: the root element is %1".
constexpr const char* EnglishPattern(TrackProblem problem) {
  const auto index = static_cast<size_t>(problem);
  return index < i18n::kTrackProblemStrings.size() ? i18n::kTrackProblemStrings[index]->english
                                                   : "";
}

// `pattern` with %1, %2, ... replaced by `values` in one pass, so that a value
// holding "%2" stays as it is; a placeholder without a value stays too.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace tilor::tracks
