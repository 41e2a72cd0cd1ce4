#pragma once
// What a line-file reader found wrong, as an identifier with the values it
// names, so that a front end can word it in the user's language. Each problem
// has an English pattern; %1 and %2 stand for its values in order. Values that
// come from a library or the system (expat's, simdjson's and libzip's words,
// strerror) are passed on as they come.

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

// The English pattern of `problem`, e.g. "not a GPX file: the root element is %1".
constexpr const char* EnglishPattern(TrackProblem problem) {
  switch (problem) {
    case TrackProblem::kCannotOpen:
      return "cannot open: %1";
    case TrackProblem::kNotRegularFile:
      return "not a regular file";
    case TrackProblem::kCannotRead:
      return "cannot read: %1";
    case TrackProblem::kXmlMalformed:
      return "not well-formed XML: %1";
    case TrackProblem::kXmlEntity:
      return "the document type declares the entity \"%1\": declared entities are not read";
    case TrackProblem::kGpxRoot:
      return "not a GPX file: the root element is %1";
    case TrackProblem::kGpxVersion:
      return "GPX version \"%1\" is not supported (1.0 and 1.1 are)";
    case TrackProblem::kGpxMissingCoordinate:
      return "%1 without %2";
    case TrackProblem::kGpxNotNumber:
      return "%1 \"%2\" is not a number";
    case TrackProblem::kGpxOutOfRange:
      return "lat or lon out of range";
    case TrackProblem::kKmlRoot:
      return "not a KML file: the root element is %1";
    case TrackProblem::kKmlNoOuterBoundary:
      return "Polygon without outerBoundaryIs";
    case TrackProblem::kKmlTrackCoord:
      return "gx:coord \"%1\" is not \"lon lat alt\" within -180..180 and -90..90";
    case TrackProblem::kKmlCoordinates:
      return "coordinates \"%1\" are not lon,lat[,alt] within -180..180 and -90..90";
    case TrackProblem::kKmzUnreadable:
      return "not a readable KMZ (zip) archive: %1";
    case TrackProblem::kKmzNoKml:
      return "the KMZ archive holds no .kml file";
    case TrackProblem::kKmzCannotUnpack:
      return "cannot unpack %1 from the KMZ archive: %2";
    case TrackProblem::kKmzTooLarge:
      return "%1 in the KMZ archive is larger than %2 MiB";
    case TrackProblem::kJsonPosition:
      return "a position is not [lon, lat] within -180..180 and -90..90";
    case TrackProblem::kJsonMemberMissing:
      return "member \"%1\" is missing";
    case TrackProblem::kJsonTooDeep:
      return "objects nested deeper than %1";
    case TrackProblem::kJsonTypeNotString:
      return "\"type\" is not a string";
    case TrackProblem::kJsonUnknownType:
      return "unknown GeoJSON type \"%1\"";
    case TrackProblem::kJsonTopLevel:
      return "not a GeoJSON file: the top level is not an object";
    case TrackProblem::kJsonTextAfter:
      return "text after the GeoJSON object";
    case TrackProblem::kJsonInvalid:
      return "not valid GeoJSON: %1";
    case TrackProblem::kXmlMarkupTooLong:
      return "a tag or comment is longer than %1 MiB";
    case TrackProblem::kEmptyFile:
      return "the file is empty";
    case TrackProblem::kUnknownFormat:
      return "not a GPX, KML, KMZ or GeoJSON file";
    case TrackProblem::kOsmUnknownFormat:
      return "not OSM data: neither OSM XML (plain, bzip2 or gzip), PBF nor Overpass JSON";
    case TrackProblem::kOsmUnreadable:
      return "the OSM data cannot be read: %1";
    case TrackProblem::kOverpassInvalid:
      return "not valid Overpass JSON: %1";
    case TrackProblem::kOverpassNoElements:
      return "not Overpass JSON: the member \"elements\" is missing";
    case TrackProblem::kOverpassNoGeometry:
      return "way %1 has no geometry: ask Overpass for it with \"out geom\"";
  }
  return "";
}

// `pattern` with %1, %2, ... replaced by `values` in one pass, so that a value
// holding "%2" stays as it is; a placeholder without a value stays too.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace tilor::tracks
