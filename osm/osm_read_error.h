#pragma once
// What an OSM reader found wrong in a file, as a problem identifier with the
// values it names, so that a front end can word it in the user's language
// (the texts are in i18n/read_problem_texts.h); %1 stands for the first
// value. Values that come from a library or the system (libosmium's and
// simdjson's words, strerror) are passed on as they come.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "i18n/read_problem_texts.h"

namespace tilor::osm {

enum class OsmProblem {
  kCannotOpen,          // %1: the system's error text
  kNotRegularFile,      //
  kCannotRead,          // %1: the system's error text
  kUnknownFormat,       // neither OSM XML (plain, bzip2 or gzip), PBF nor Overpass JSON
  kUnreadable,          // %1: libosmium's error text
  kXmlMarkupTooLong,    // %1: the limit in MiB
  kOverpassInvalid,     // %1: simdjson's error text
  kOverpassNoElements,  //
  kOverpassNoGeometry,  // %1: the way's id
  kOutOfRange,          // a point's lat or lon
};

// One text per problem, in the order of the enum: a new problem is its name
// above and its text's row in i18n/read_problem_texts.h.
static_assert(i18n::kOsmProblemStrings.size() == static_cast<size_t>(OsmProblem::kOutOfRange) + 1,
              "one text per problem");

// The English pattern of `problem`, e.g. "the OSM data cannot be read: %1".
constexpr const char* EnglishPattern(OsmProblem problem) {
  const auto index = static_cast<size_t>(problem);
  return index < i18n::kOsmProblemStrings.size() ? i18n::kOsmProblemStrings[index]->english : "";
}

// The error of every OSM reader: the file and what is wrong with it.
class OsmReadError : public std::runtime_error {
 public:
  // what(): "FILE: PROBLEM", with PROBLEM the English pattern of `id` filled
  // with `values`.
  OsmReadError(const std::string& file, OsmProblem id, std::vector<std::string> values = {});
  const std::string& file() const { return file_; }
  OsmProblem id() const { return id_; }
  const std::vector<std::string>& values() const { return values_; }

 private:
  std::string file_;
  OsmProblem id_;
  std::vector<std::string> values_;
};

}  // namespace tilor::osm
