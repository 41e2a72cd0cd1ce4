#pragma once
// What a line-file reader found wrong, as an identifier with the values it
// names, so that a front end can word it in the user's language. Each problem
// has an English pattern; %1 and %2 stand for its values in order. Values that
// come from a library or the system (expat's, simdjson's and libzip's words,
// strerror) are passed on as they come.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  kOsmUnknownFormat,      //
  kOsmUnreadable,         // %1: libosmium's error text
  kOverpassInvalid,       // %1: simdjson's error text
  kOverpassNoElements,    //
  kOverpassNoGeometry,    // %1: the way's id
};

// A problem's texts: its name and identifier in the catalogues (the front
// ends translate it under these) and its English pattern.
struct TrackProblemText {
  TrackProblem problem;
  const char* name;
  const char* id;
  const char* english;
};

// Every problem's texts, in the order of the enum: a new problem is its name
// above and its row here.
inline constexpr auto kTrackProblemTexts = std::to_array<TrackProblemText>({
    // clang-format off
    {TrackProblem::kCannotOpen, "rsTrkCannotOpen", "tracks.rstrkcannotopen",
     "cannot open: %1"},
    {TrackProblem::kNotRegularFile, "rsTrkNotRegular", "tracks.rstrknotregular",
     "not a regular file"},
    {TrackProblem::kCannotRead, "rsTrkCannotRead", "tracks.rstrkcannotread",
     "cannot read: %1"},
    {TrackProblem::kXmlMalformed, "rsTrkXmlMalformed", "tracks.rstrkxmlmalformed",
     "not well-formed XML: %1"},
    {TrackProblem::kXmlEntity, "rsTrkXmlEntity", "tracks.rstrkxmlentity",
     "the document type declares the entity \"%1\": declared entities are not read"},
    {TrackProblem::kGpxRoot, "rsTrkGpxRoot", "tracks.rstrkgpxroot",
     "not a GPX file: the root element is %1"},
    {TrackProblem::kGpxVersion, "rsTrkGpxVersion", "tracks.rstrkgpxversion",
     "GPX version \"%1\" is not supported (1.0 and 1.1 are)"},
    {TrackProblem::kGpxMissingCoordinate, "rsTrkGpxMissing", "tracks.rstrkgpxmissing",
     "%1 without %2"},
    {TrackProblem::kGpxNotNumber, "rsTrkGpxNotNumber", "tracks.rstrkgpxnotnumber",
     "%1 \"%2\" is not a number"},
    {TrackProblem::kGpxOutOfRange, "rsTrkGpxRange", "tracks.rstrkgpxrange",
     "lat or lon out of range"},
    {TrackProblem::kKmlRoot, "rsTrkKmlRoot", "tracks.rstrkkmlroot",
     "not a KML file: the root element is %1"},
    {TrackProblem::kKmlNoOuterBoundary, "rsTrkKmlNoOuter", "tracks.rstrkkmlnoouter",
     "Polygon without outerBoundaryIs"},
    {TrackProblem::kKmlTrackCoord, "rsTrkKmlTrackCoord", "tracks.rstrkkmltrackcoord",
     "gx:coord \"%1\" is not \"lon lat alt\" within -180..180 and -90..90"},
    {TrackProblem::kKmlCoordinates, "rsTrkKmlCoords", "tracks.rstrkkmlcoords",
     "coordinates \"%1\" are not lon,lat[,alt] within -180..180 and -90..90"},
    {TrackProblem::kKmzUnreadable, "rsTrkKmzUnreadable", "tracks.rstrkkmzunreadable",
     "not a readable KMZ (zip) archive: %1"},
    {TrackProblem::kKmzNoKml, "rsTrkKmzNoKml", "tracks.rstrkkmznokml",
     "the KMZ archive holds no .kml file"},
    {TrackProblem::kKmzCannotUnpack, "rsTrkKmzUnpack", "tracks.rstrkkmzunpack",
     "cannot unpack %1 from the KMZ archive: %2"},
    {TrackProblem::kKmzTooLarge, "rsTrkKmzTooLarge", "tracks.rstrkkmztoolarge",
     "%1 in the KMZ archive is larger than %2 MiB"},
    {TrackProblem::kJsonPosition, "rsTrkJsonPosition", "tracks.rstrkjsonposition",
     "a position is not [lon, lat] within -180..180 and -90..90"},
    {TrackProblem::kJsonMemberMissing, "rsTrkJsonMember", "tracks.rstrkjsonmember",
     "member \"%1\" is missing"},
    {TrackProblem::kJsonTooDeep, "rsTrkJsonTooDeep", "tracks.rstrkjsontoodeep",
     "objects nested deeper than %1"},
    {TrackProblem::kJsonTypeNotString, "rsTrkJsonTypeText", "tracks.rstrkjsontypetext",
     "\"type\" is not a string"},
    {TrackProblem::kJsonUnknownType, "rsTrkJsonType", "tracks.rstrkjsontype",
     "unknown GeoJSON type \"%1\""},
    {TrackProblem::kJsonTopLevel, "rsTrkJsonTopLevel", "tracks.rstrkjsontoplevel",
     "not a GeoJSON file: the top level is not an object"},
    {TrackProblem::kJsonTextAfter, "rsTrkJsonTextAfter", "tracks.rstrkjsontextafter",
     "text after the GeoJSON object"},
    {TrackProblem::kJsonInvalid, "rsTrkJsonInvalid", "tracks.rstrkjsoninvalid",
     "not valid GeoJSON: %1"},
    {TrackProblem::kXmlMarkupTooLong, "rsTrkXmlMarkupLong", "tracks.rstrkxmlmarkuplong",
     "a tag or comment is longer than %1 MiB"},
    {TrackProblem::kEmptyFile, "rsTrkEmptyFile", "tracks.rstrkemptyfile",
     "the file is empty"},
    {TrackProblem::kUnknownFormat, "rsTrkUnknownFormat", "tracks.rstrkunknownformat",
     "not a GPX, KML, KMZ or GeoJSON file"},
    {TrackProblem::kOsmUnknownFormat, "rsOsmUnknown", "tracks.rsosmunknown",
     "not OSM data: neither OSM XML (plain, bzip2 or gzip), PBF nor Overpass JSON"},
    {TrackProblem::kOsmUnreadable, "rsOsmUnreadable", "tracks.rsosmunreadable",
     "the OSM data cannot be read: %1"},
    {TrackProblem::kOverpassInvalid, "rsOverpassInvalid", "tracks.rsoverpassinvalid",
     "not valid Overpass JSON: %1"},
    {TrackProblem::kOverpassNoElements, "rsOverpassNoElements", "tracks.rsoverpassnoelements",
     "not Overpass JSON: the member \"elements\" is missing"},
    {TrackProblem::kOverpassNoGeometry, "rsOverpassNoGeometry", "tracks.rsoverpassnogeometry",
     "way %1 has no geometry: ask Overpass for it with \"out geom\""},
    // clang-format on
});

constexpr bool InEnumOrder(const std::array<TrackProblemText, kTrackProblemTexts.size()>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<size_t>(rows[i].problem) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder(kTrackProblemTexts), "one row per problem, in the order of the enum");

// The English pattern of `problem`, e.g. "not a GPX file: the root element is %1".
constexpr const char* EnglishPattern(TrackProblem problem) {
  const auto index = static_cast<size_t>(problem);
  return index < kTrackProblemTexts.size() ? kTrackProblemTexts[index].english : "";
}

// `pattern` with %1, %2, ... replaced by `values` in one pass, so that a value
// holding "%2" stays as it is; a placeholder without a value stays too.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace tilor::tracks
