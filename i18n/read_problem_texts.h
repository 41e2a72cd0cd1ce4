/*
 * Defines each message as a compile-time constant holding its own name, a lower-case dotted
 * identifier and the English text. Three arrays at the end point to these constants instead of
 * copying them, so a text listed in several tables stays one object. Two of the tables follow the
 * order of a reader's problem enumeration, so a new problem needs its text at the matching
 * position, and in the full list too. The identifiers all begin with "tracks.", the OSM ones
 * included, and are already in the form that PoCatalogue::NormaliseId produces.
 */
#pragma once
// The problems of the line-file readers (tracks::TrackProblem) and of the OSM
// readers (osm::OsmProblem), each text once: %1 and %2 stand for the values
// a reader names, in order. The readers take their English from here for
// their errors' own words; the front ends translate the texts under these
// names. A problem of both kinds of reader (a file that cannot be opened)
// has one text.

#include <array>

#include "i18n/resource_string.h"

namespace tilor::i18n {

// clang-format off
inline constexpr ResourceString rsTrkCannotOpen{"rsTrkCannotOpen", "tracks.rstrkcannotopen",
    "cannot open: %1"};
// Stands at position 1 of both problem tables, between the texts for a failed open and a failed
// read, so its wording has to suit line files and OSM data alike.
inline constexpr ResourceString rsTrkNotRegular{"rsTrkNotRegular", "tracks.rstrknotregular",
    "not a regular file"};
inline constexpr ResourceString rsTrkCannotRead{"rsTrkCannotRead", "tracks.rstrkcannotread",
    "cannot read: %1"};
inline constexpr ResourceString rsTrkXmlMalformed{"rsTrkXmlMalformed", "tracks.rstrkxmlmalformed",
    "not well-formed XML: %1"};
// %1 is the name of the declared entity. XML's predefined entities, such as &amp;, need no
// declaration and are not what this text is about.
inline constexpr ResourceString rsTrkXmlEntity{"rsTrkXmlEntity", "tracks.rstrkxmlentity",
    "the document type declares the entity \"%1\": declared entities are not read"};
inline constexpr ResourceString rsTrkGpxRoot{"rsTrkGpxRoot", "tracks.rstrkgpxroot",
    "not a GPX file: the root element is %1"};
// The supported versions are written into the text itself, so it must change together with the
// versions the reader accepts. The quotes keep an empty %1 visible.
inline constexpr ResourceString rsTrkGpxVersion{"rsTrkGpxVersion", "tracks.rstrkgpxversion",
    "GPX version \"%1\" is not supported (1.0 and 1.1 are)"};
// The order of the values carries the meaning: "trkpt" and "lat" give "trkpt without lat", and
// swapping them would reverse the statement.
inline constexpr ResourceString rsTrkGpxMissing{"rsTrkGpxMissing", "tracks.rstrkgpxmissing",
    "%1 without %2"};
// %1 names the value and %2 is the text found there: "lat" and "abc" give: lat "abc" is not a
// number.
inline constexpr ResourceString rsTrkGpxNotNumber{"rsTrkGpxNotNumber", "tracks.rstrkgpxnotnumber",
    "%1 \"%2\" is not a number"};
// Also the last entry of kOsmProblemStrings, for kOutOfRange. Despite the constant's name, the
// wording must therefore not mention GPX.
inline constexpr ResourceString rsTrkGpxRange{"rsTrkGpxRange", "tracks.rstrkgpxrange",
    "lat or lon out of range"};
inline constexpr ResourceString rsTrkKmlRoot{"rsTrkKmlRoot", "tracks.rstrkkmlroot",
    "not a KML file: the root element is %1"};
inline constexpr ResourceString rsTrkKmlNoOuter{"rsTrkKmlNoOuter", "tracks.rstrkkmlnoouter",
    "Polygon without outerBoundaryIs"};
// Longitude comes first and spaces separate the numbers, as in "13.4 52.5 34"; the text for plain
// coordinates below asks for commas and makes the altitude optional.
inline constexpr ResourceString rsTrkKmlTrackCoord{"rsTrkKmlTrackCoord", "tracks.rstrkkmltrackcoord",
    "gx:coord \"%1\" is not \"lon lat alt\" within -180..180 and -90..90"};
inline constexpr ResourceString rsTrkKmlCoords{"rsTrkKmlCoords", "tracks.rstrkkmlcoords",
    "coordinates \"%1\" are not lon,lat[,alt] within -180..180 and -90..90"};
inline constexpr ResourceString rsTrkKmzUnreadable{"rsTrkKmzUnreadable", "tracks.rstrkkmzunreadable",
    "not a readable KMZ (zip) archive: %1"};
inline constexpr ResourceString rsTrkKmzNoKml{"rsTrkKmzNoKml", "tracks.rstrkkmznokml",
    "the KMZ archive holds no .kml file"};
// %1 is the archive member and %2 the reason. This concerns one member, whereas rsTrkKmzUnreadable
// concerns the archive as a whole.
inline constexpr ResourceString rsTrkKmzUnpack{"rsTrkKmzUnpack", "tracks.rstrkkmzunpack",
    "cannot unpack %1 from the KMZ archive: %2"};
// %2 must be passed in MiB, not bytes: a limit of 67108864 bytes has to arrive as 64.
inline constexpr ResourceString rsTrkKmzTooLarge{"rsTrkKmzTooLarge", "tracks.rstrkkmztoolarge",
    "%1 in the KMZ archive is larger than %2 MiB"};
inline constexpr ResourceString rsTrkJsonPosition{"rsTrkJsonPosition", "tracks.rstrkjsonposition",
    "a position is not [lon, lat] within -180..180 and -90..90"};
inline constexpr ResourceString rsTrkJsonMember{"rsTrkJsonMember", "tracks.rstrkjsonmember",
    "member \"%1\" is missing"};
inline constexpr ResourceString rsTrkJsonTooDeep{"rsTrkJsonTooDeep", "tracks.rstrkjsontoodeep",
    "objects nested deeper than %1"};
// For a "type" of the wrong kind, such as the number 5; a string that names no known type belongs
// to rsTrkJsonType, which quotes it.
inline constexpr ResourceString rsTrkJsonTypeText{"rsTrkJsonTypeText", "tracks.rstrkjsontypetext",
    "\"type\" is not a string"};
inline constexpr ResourceString rsTrkJsonType{"rsTrkJsonType", "tracks.rstrkjsontype",
    "unknown GeoJSON type \"%1\""};
// Differs from rsTrkJsonInvalid: [1, 2] is valid JSON, but its top level is an array.
inline constexpr ResourceString rsTrkJsonTopLevel{"rsTrkJsonTopLevel", "tracks.rstrkjsontoplevel",
    "not a GeoJSON file: the top level is not an object"};
inline constexpr ResourceString rsTrkJsonTextAfter{"rsTrkJsonTextAfter", "tracks.rstrkjsontextafter",
    "text after the GeoJSON object"};
inline constexpr ResourceString rsTrkJsonInvalid{"rsTrkJsonInvalid", "tracks.rstrkjsoninvalid",
    "not valid GeoJSON: %1"};
// Used by both problem tables, at position 26 for line files and 5 for OSM data. As with the KMZ
// limit, %1 counts MiB.
inline constexpr ResourceString rsTrkXmlMarkupLong{"rsTrkXmlMarkupLong", "tracks.rstrkxmlmarkuplong",
    "a tag or comment is longer than %1 MiB"};
inline constexpr ResourceString rsTrkEmptyFile{"rsTrkEmptyFile", "tracks.rstrkemptyfile",
    "the file is empty"};
// The last text of kTrackProblemStrings. The OSM table has its own kUnknownFormat entry, which
// points to rsOsmUnknown, because the two kinds of reader accept different formats.
inline constexpr ResourceString rsTrkUnknownFormat{"rsTrkUnknownFormat", "tracks.rstrkunknownformat",
    "not a GPX, KML, KMZ or GeoJSON file"};
inline constexpr ResourceString rsOsmUnknown{"rsOsmUnknown", "tracks.rsosmunknown",
    "not OSM data: neither OSM XML (plain, bzip2 or gzip), PBF nor Overpass JSON"};
inline constexpr ResourceString rsOsmUnreadable{"rsOsmUnreadable", "tracks.rsosmunreadable",
    "the OSM data cannot be read: %1"};
inline constexpr ResourceString rsOverpassInvalid{"rsOverpassInvalid", "tracks.rsoverpassinvalid",
    "not valid Overpass JSON: %1"};
// The member's name is fixed in the text, so unlike rsTrkJsonMember this takes no value.
inline constexpr ResourceString rsOverpassNoElements{"rsOverpassNoElements", "tracks.rsoverpassnoelements",
    "not Overpass JSON: the member \"elements\" is missing"};
// %1 identifies the way. The quoted "out geom" is Overpass query syntax, so a translation has to
// leave it unchanged for the advice to work.
inline constexpr ResourceString rsOverpassNoGeometry{"rsOverpassNoGeometry", "tracks.rsoverpassnogeometry",
    "way %1 has no geometry: ask Overpass for it with \"out geom\""};
// clang-format on

// Every text above, in the order in which the catalogues and their lookups
// have always met them.
inline constexpr std::array kReadProblemStrings = {
    &rsTrkCannotOpen,      &rsTrkNotRegular,      &rsTrkCannotRead,    &rsTrkXmlMalformed,
    &rsTrkXmlEntity,       &rsTrkGpxRoot,         &rsTrkGpxVersion,    &rsTrkGpxMissing,
    &rsTrkGpxNotNumber,    &rsTrkGpxRange,        &rsTrkKmlRoot,       &rsTrkKmlNoOuter,
    &rsTrkKmlTrackCoord,   &rsTrkKmlCoords,       &rsTrkKmzUnreadable, &rsTrkKmzNoKml,
    &rsTrkKmzUnpack,       &rsTrkKmzTooLarge,     &rsTrkJsonPosition,  &rsTrkJsonMember,
    &rsTrkJsonTooDeep,     &rsTrkJsonTypeText,    &rsTrkJsonType,      &rsTrkJsonTopLevel,
    &rsTrkJsonTextAfter,   &rsTrkJsonInvalid,     &rsTrkXmlMarkupLong, &rsTrkEmptyFile,
    &rsTrkUnknownFormat,   &rsOsmUnknown,         &rsOsmUnreadable,    &rsOverpassInvalid,
    &rsOverpassNoElements, &rsOverpassNoGeometry,
};

// The line-file readers' texts, in the order of tracks::TrackProblem.
inline constexpr std::array kTrackProblemStrings = {
    &rsTrkCannotOpen,     // kCannotOpen
    &rsTrkNotRegular,     // kNotRegularFile
    &rsTrkCannotRead,     // kCannotRead
    &rsTrkXmlMalformed,   // kXmlMalformed
    &rsTrkXmlEntity,      // kXmlEntity
    &rsTrkGpxRoot,        // kGpxRoot
    &rsTrkGpxVersion,     // kGpxVersion
    &rsTrkGpxMissing,     // kGpxMissingCoordinate
    &rsTrkGpxNotNumber,   // kGpxNotNumber
    &rsTrkGpxRange,       // kGpxOutOfRange
    &rsTrkKmlRoot,        // kKmlRoot
    &rsTrkKmlNoOuter,     // kKmlNoOuterBoundary
    &rsTrkKmlTrackCoord,  // kKmlTrackCoord
    &rsTrkKmlCoords,      // kKmlCoordinates
    &rsTrkKmzUnreadable,  // kKmzUnreadable
    &rsTrkKmzNoKml,       // kKmzNoKml
    &rsTrkKmzUnpack,      // kKmzCannotUnpack
    &rsTrkKmzTooLarge,    // kKmzTooLarge
    &rsTrkJsonPosition,   // kJsonPosition
    &rsTrkJsonMember,     // kJsonMemberMissing
    &rsTrkJsonTooDeep,    // kJsonTooDeep
    &rsTrkJsonTypeText,   // kJsonTypeNotString
    &rsTrkJsonType,       // kJsonUnknownType
    &rsTrkJsonTopLevel,   // kJsonTopLevel
    &rsTrkJsonTextAfter,  // kJsonTextAfter
    &rsTrkJsonInvalid,    // kJsonInvalid
    &rsTrkXmlMarkupLong,  // kXmlMarkupTooLong
    &rsTrkEmptyFile,      // kEmptyFile
    &rsTrkUnknownFormat,  // kUnknownFormat
};

// The OSM readers' texts, in the order of osm::OsmProblem.
inline constexpr std::array kOsmProblemStrings = {
    &rsTrkCannotOpen,       // kCannotOpen
    &rsTrkNotRegular,       // kNotRegularFile
    &rsTrkCannotRead,       // kCannotRead
    &rsOsmUnknown,          // kUnknownFormat
    &rsOsmUnreadable,       // kUnreadable
    &rsTrkXmlMarkupLong,    // kXmlMarkupTooLong
    &rsOverpassInvalid,     // kOverpassInvalid
    &rsOverpassNoElements,  // kOverpassNoElements
    &rsOverpassNoGeometry,  // kOverpassNoGeometry
    &rsTrkGpxRange,         // kOutOfRange
};

}  // namespace tilor::i18n
