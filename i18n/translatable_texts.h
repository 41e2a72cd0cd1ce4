/*
 * Ties translatable texts to slots that hold their current wording. The constants give the name,
 * id and English; kNamedTexts lists them, and kResourceStrings weaves in the problem texts of the
 * place reader and the file readers at compile time. A text's position in kResourceStrings is its
 * index in two stores of the same length, one for single values and one for count forms, both
 * filled with English on first use. SetCurrent and SetCurrentForms write a slot, Current and
 * ForCount read it, and ResetAllToEnglish restores both stores.
 */
#pragma once
// Every named text of the main window's module that a catalogue can translate,
// with its catalogue identifier and English default. Code reads the current
// value at the moment of use, so messages follow the current language.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/place_reader.h"
#include "i18n/plural_forms.h"
#include "i18n/read_problem_texts.h"
#include "i18n/resource_string.h"

namespace tilor::i18n {

// clang-format off
inline constexpr ResourceString rsYourLanguage    {"rsYourLanguage",     "unit1.rsyourlanguage",     "Your language"};
// A text declared here needs its entry in kNamedTexts too: IndexOf searches kResourceStrings,
// which is built from that list, and the index it finds picks the slot of the current value. As an
// inline constant the text is one object for all source files of a module, which lets IndexOf
// compare addresses before it compares ids.
inline constexpr ResourceString rsComma           {"rsComma",            "unit1.rscomma",            "comma"};
inline constexpr ResourceString rsPoint           {"rsPoint",            "unit1.rspoint",            "point"};
inline constexpr ResourceString rsYourLang        {"rsYourLang",         "unit1.rsyourlang",         "your language"};
inline constexpr ResourceString rsEnglish         {"rsEnglish",          "unit1.rsenglish",          "english"};
inline constexpr ResourceString rsCoordSep        {"rsCoordSep",         "unit1.rscoordsep",         "Coord. separation"};
inline constexpr ResourceString rsCPSigns         {"rsCPSigns",          "unit1.rscpsigns",          "Card. points signs"};
// The four compass signs are texts of their own because the letters differ between languages:
// German writes O for the east.
inline constexpr ResourceString rsNorthSgn        {"rsNorthSgn",         "unit1.rsnorthsgn",         "N"};
inline constexpr ResourceString rsSouthSgn        {"rsSouthSgn",         "unit1.rssouthsgn",         "S"};
inline constexpr ResourceString rsEastSgn         {"rsEastSgn",          "unit1.rseastsgn",          "E"};
inline constexpr ResourceString rsWestSgn         {"rsWestSgn",          "unit1.rswestsgn",          "W"};
// The bare sign. Patterns such as rsScaleMetres and rsHeightHere carry their own "m", so a
// language that writes the unit otherwise has to change those as well.
inline constexpr ResourceString rsMeterSign       {"rsMeterSign",        "unit1.rsmetersign",        "m"};
// The decimal sign of the language, for lengths and gradients in the map.
inline constexpr ResourceString rsDecimalSign     {"rsDecimalSign",      "unit1.rsdecimalsign",      "."};
inline constexpr ResourceString rsErrFormulaFailed{"rsErrFormulaFailed", "unit1.rserrformulafailed", "Whooops...! Formula failed to converge!"};
inline constexpr ResourceString rsErrSamePoints   {"rsErrSamePoints",    "unit1.rserrsamepoints",    "Points are the same! Zero distance!"};
inline constexpr ResourceString rsErrExportValues {"rsErrExportValues",  "unit1.rserrexportvalues",  "ERROR!!! Unable to export values!"};
inline constexpr ResourceString rsErrMathOver     {"rsErrMathOver",      "unit1.rserrmathover",      "ERROR!!! Math error (values overflow)!"};
inline constexpr ResourceString rsErrTileOutOfMap {"rsErrTileOutOfMap",  "unit1.rserrtileoutofmap",  "ERROR!!! Tile out of world map!"};
// The wording breaks off at "No." and goes on in rsErrUndef2, leaving room for a number between
// the two. A translation has to keep both halves fitting together.
inline constexpr ResourceString rsErrUndef1       {"rsErrUndef1",        "unit1.rserrundef1",        "ERROR!!! Undefinable error No."};
inline constexpr ResourceString rsErrUndef2       {"rsErrUndef2",        "unit1.rserrundef2",        "!!! Unable to continue!"};
inline constexpr ResourceString rsErrOutOfWorld   {"rsErrOutOfWorld",    "unit1.rserroutofworld",    "ERROR!!! Out of world borders (out of quad tree index)!!!"};
inline constexpr ResourceString rsDatasetName     {"rsDatasetName",      "unit1.rsdatasetname",      "Dataset name"};
inline constexpr ResourceString rsEnterDataName   {"rsEnterDataName",    "unit1.rsenterdataname",    "Enter dataset name:"};
// The part before the bar describes the files, the part after it is their pattern. SetCurrent
// replaces the whole string, so a translation must bring the bar and "*.gpx" along.
inline constexpr ResourceString rsGPX_files       {"rsGPX_files",        "unit1.rsgpx_files",        "files GPX|*.gpx"};
inline constexpr ResourceString rsKML_files       {"rsKML_files",        "unit1.rskml_files",        "files KML|*.kml"};
// The command line's help (Tilor --help); %1 is the program, resp. the language codes found.
inline constexpr ResourceString rsCmdUsage        {"rsCmdUsage",         "unit1.rscmdusage",         "Usage: %1 [OPTION]..."};
inline constexpr ResourceString rsCmdOptions      {"rsCmdOptions",       "unit1.rscmdoptions",       "Options:"};
// CODE is a word for the reader of the help and may be translated; %1 is a slot the program fills.
inline constexpr ResourceString rsCmdLang         {"rsCmdLang",          "unit1.rscmdlang",          "show the window in the language CODE (%1)"};
inline constexpr ResourceString rsCmdHelp         {"rsCmdHelp",          "unit1.rscmdhelp",          "show this help and exit"};
inline constexpr ResourceString rsCmdVersion      {"rsCmdVersion",       "unit1.rscmdversion",       "show the version and exit"};
// The braces belong to the address that the user types and must stay as they are in a translation.
// They are not slots of this text, which has no %1.
inline constexpr ResourceString rsCmdTileServer   {"rsCmdTileServer",    "unit1.rscmdtileserver",    "take the map's tiles from URL with {z}, {x} and {y}, or none for no map"};
// Window hints and commands; %1 and %2 are filled in by the window.
inline constexpr ResourceString rsHintTileX       {"rsHintTileX",        "unit1.rshinttilex",        "Tile X of the world grid, counted from west to east: %1 to %2"};
// Z grows towards the north, so the southernmost tile has the lowest number. The two slots are the
// ends of the permitted range.
inline constexpr ResourceString rsHintTileZ       {"rsHintTileZ",        "unit1.rshinttilez",        "Tile Z of the world grid, counted from south to north: %1 to %2"};
// The sign carries the direction: -200 here means 200 m to the south, and in rsHintShiftEast 200 m
// to the west.
inline constexpr ResourceString rsHintShiftNorth  {"rsHintShiftNorth",   "unit1.rshintshiftnorth",   "Shift of the tile to the north in metres (negative: to the south): %1 to %2"};
inline constexpr ResourceString rsHintShiftEast   {"rsHintShiftEast",    "unit1.rshintshifteast",    "Shift of the tile to the east in metres (negative: to the west): %1 to %2"};
inline constexpr ResourceString rsCopyResults     {"rsCopyResults",      "unit1.rscopyresults",      "Copy results"};
inline constexpr ResourceString rsReplaceFile     {"rsReplaceFile",      "unit1.rsreplacefile",      "The file %1 already exists. Replace it?"};
// Also a landmark for kResourceStrings, which puts the place problems right behind this text.
// Taking it out of kNamedTexts would leave them out of the list, and the build would stop.
inline constexpr ResourceString rsNoBrowser       {"rsNoBrowser",        "unit1.rsnobrowser",        "No web browser could be started. The help page is here:\n%1"};
// clang-format on

// A place reader's problem and its text.
struct PlaceProblemText {
  // The enum value is kept beside the text only so that InEnumOrder can check the position of the
  // row; the row's index already follows from the value.
  geodesy::PlaceProblem problem;
  // Held by value, and kResourceStrings points at this very member. Pass it on by reference: a
  // copy has another address, so IndexOf would find it only in its second pass, by comparing ids.
  ResourceString text;
};

// Every problem of a place but kNone, in the order of the enum: a new problem
// is its name there and its row here.
// clang-format off
inline constexpr auto kPlaceProblemTexts = std::to_array<PlaceProblemText>({
    {geodesy::PlaceProblem::kNothingToRead, {"rsPlaceNothing", "places.rsplacenothing", "Nothing to read: enter a place such as 50.0872, 14.4211."}},
    {geodesy::PlaceProblem::kLatitudeRange, {"rsPlaceLatRange", "places.rsplacelatrange", "The latitude is beyond 90°."}},
    {geodesy::PlaceProblem::kLongitudeRange, {"rsPlaceLonRange", "places.rsplacelonrange", "The longitude is beyond 180°."}},
    {geodesy::PlaceProblem::kMinutesRange, {"rsPlaceMinRange", "places.rsplaceminrange", "Minutes must be less than 60."}},
    {geodesy::PlaceProblem::kSecondsRange, {"rsPlaceSecRange", "places.rsplacesecrange", "Seconds must be less than 60."}},
    {geodesy::PlaceProblem::kTwoLatitudes, {"rsPlaceTwoLats", "places.rsplacetwolats", "Two latitudes and no longitude."}},
    {geodesy::PlaceProblem::kTwoLongitudes, {"rsPlaceTwoLons", "places.rsplacetwolons", "Two longitudes and no latitude."}},
    {geodesy::PlaceProblem::kUnknownLetter, {"rsPlaceLetter", "places.rsplaceletter", "Unknown letter: use N, S, E, W or the signs + and -."}},
    {geodesy::PlaceProblem::kUnpairedNumber, {"rsPlaceUnpaired", "places.rsplaceunpaired", "A number with nothing to pair it with: a place needs a latitude and a longitude."}},
    {geodesy::PlaceProblem::kAmbiguousComma, {"rsPlaceComma", "places.rsplacecomma", "The commas are ambiguous: write decimal points, or put a blank after the comma between latitude and longitude."}},
    {geodesy::PlaceProblem::kGridZone, {"rsPlaceGridZone", "places.rsplacegridzone", "A UTM zone is a number from 1 to 60."}},
    {geodesy::PlaceProblem::kGridOutsideZone, {"rsPlaceGridRange", "places.rsplacegridrange", "The grid reference lies outside the valid range of its zone."}},
    {geodesy::PlaceProblem::kGridBandMismatch, {"rsPlaceGridBand", "places.rsplacegridband", "The latitude band letter does not match the northing."}},
    {geodesy::PlaceProblem::kMalformed, {"rsPlaceMalformed", "places.rsplacemalformed", "This is not a place the program can read."}},
});
// clang-format on

constexpr bool InEnumOrder(const std::array<PlaceProblemText, kPlaceProblemTexts.size()>& rows) {
  // The parameter's type takes its length from kPlaceProblemTexts, so the loop runs over exactly
  // the rows of that table, 14 at present.
  for (size_t i = 0; i < rows.size(); ++i) {
    // The enum starts with kNone at 0, which has no row, so row i must hold the value i + 1: row 0
    // holds kNothingToRead with 1, row 13 holds kMalformed with 14. The text of a problem p other
    // than kNone is therefore found at index p - 1.
    if (static_cast<size_t>(rows[i].problem) != i + 1) return false;
  }
  return true;
}
// Checked while compiling, so two swapped rows or one left out in the middle stop the build
// instead of showing the wrong text for a problem.
static_assert(InEnumOrder(kPlaceProblemTexts), "one row per problem, in the order of the enum");

// clang-format off
inline constexpr ResourceString rsErrCreateFile   {"rsErrCreateFile",    "unit1.rserrcreatefile",    "Unable to create file"};
// The causes from here on are whole sentences with a full stop, while rsErrCreateFile above is a
// heading without one. Translations should keep that difference, so that heading and cause can
// stand in one message.
inline constexpr ResourceString rsErrNoFolder     {"rsErrNoFolder",      "unit1.rserrnofolder",      "The folder does not exist."};
inline constexpr ResourceString rsErrNoPermission {"rsErrNoPermission",  "unit1.rserrnopermission",  "Permission denied."};
// Kept apart from the missing permission above and the read-only file system below, since the user
// has to do something different about each of them.
inline constexpr ResourceString rsErrWriteProtected{"rsErrWriteProtected","unit1.rserrwriteprotected","The file is write-protected."};
inline constexpr ResourceString rsErrReadOnlyFs   {"rsErrReadOnlyFs",    "unit1.rserrreadonlyfs",    "The file system is read-only."};
inline constexpr ResourceString rsErrDiskFull     {"rsErrDiskFull",      "unit1.rserrdiskfull",      "The disk is full."};
inline constexpr ResourceString rsErrNameTooLong  {"rsErrNameTooLong",   "unit1.rserrnametoolong",   "The file name is too long."};
// The reverse of rsErrNotFolder: here a folder has the name wanted for a file, there a file stands
// where a folder is wanted.
inline constexpr ResourceString rsErrIsFolder     {"rsErrIsFolder",      "unit1.rserrisfolder",      "A folder of that name exists."};
// A general heading without a full stop, unlike the specific causes above.
inline constexpr ResourceString rsErrSystem       {"rsErrSystem",        "unit1.rserrsystem",        "System error"};
inline constexpr ResourceString rsErrOutOfMemory  {"rsErrOutOfMemory",   "unit1.rserroutofmemory",   "Not enough memory to finish this work."};
// The map window's lines: file filters, the tile count, the reading and its errors.
inline constexpr ResourceString rsLineFiles       {"rsLineFiles",        "unit1.rslinefiles",        "Lines and areas (*.gpx *.kml *.kmz *.geojson *.json)"};
// With the label first the text needs no plural: "Tiles: 1" and "Tiles: 7" are both right, so
// Current is enough and ForCount is not needed.
inline constexpr ResourceString rsTileCount       {"rsTileCount",        "unit1.rstilecount",        "Tiles: %1"};
// The dots are the single character "…", which takes three bytes in UTF-8. The byte length of such
// a text is therefore not its width on the screen.
inline constexpr ResourceString rsReadingLine     {"rsReadingLine",      "unit1.rsreadingline",      "Reading %1…"};
// The cause stands on a line of its own after the line break, so a long cause does not run into
// the sentence. The other "could not be" messages with \n%1 are built alike.
inline constexpr ResourceString rsLineNotRead     {"rsLineNotRead",      "unit1.rslinenotread",      "The line could not be read:\n%1"};
inline constexpr ResourceString rsTilesNotSaved   {"rsTilesNotSaved",    "unit1.rstilesnotsaved",    "The tiles could not be saved:\n%1"};
inline constexpr ResourceString rsErrMapModule    {"rsErrMapModule",     "unit1.rserrmapmodule",     "The map could not be opened:\n%1"};
// The command line's error for the module of its GDAL and OSM commands.
inline constexpr ResourceString rsErrCliModule    {"rsErrCliModule",     "unit1.rserrclimodule",     "This command needs the module %1, which could not be loaded: %2"};
// The command line's error for a line file it cannot read.
inline constexpr ResourceString rsErrReadFile     {"rsErrReadFile",      "unit1.rserrreadfile",      "Unable to read file"};
// The line a line-file reader's problem was found at (%1).
inline constexpr ResourceString rsTrkLine{"rsTrkLine", "tracks.rstrkline", "line %1"};
// The map's tile source: the credit option of the command line, a refused
// tile server (%1: the value, shortened) and a pause the server asked for
// (%1: the time it ends).
inline constexpr ResourceString rsCmdTileAttribution{"rsCmdTileAttribution", "unit1.rscmdtileattribution", "credit the map's tiles to TEXT, or none for no credit"};
// Names the consequence as well as the fault: with a refused address the map stays without tiles.
// rsImageryBadTileAddress words the same condition for the imagery choice, without that
// consequence.
inline constexpr ResourceString rsTileServerRefused{"rsTileServerRefused", "unit1.rstileserverrefused", "The tile server \"%1\" is not an http(s) address with {z}, {x} and {y}: the map shows no tiles."};
// %1 is a point in time, not a length of time, so a translation needs a wording like "until" and
// not "for".
inline constexpr ResourceString rsTilesPaused{"rsTilesPaused", "unit1.rstilespaused", "The tile server asked for a pause: no tiles are requested until %1."};
// A save's own refusal, a failed standard output, the place reader's tiles
// that do not exist, and standard input named as a file.
inline constexpr ResourceString rsErrNotRegularFile{"rsErrNotRegularFile", "unit1.rserrnotregularfile", "It is a device, a pipe or a socket, not a regular file."};
inline constexpr ResourceString rsErrNotFolder{"rsErrNotFolder", "unit1.rserrnotfolder", "It is a file, not a folder."};
// The wording speaks of a height file and its description, so it fits only a save that writes such
// a pair.
inline constexpr ResourceString rsErrSymbolicLink{"rsErrSymbolicLink", "unit1.rserrsymboliclink", "It is a symbolic link: a height file and its description are replaced together, never through a link."};
// Has no slot for a file name, as the standard output has none.
inline constexpr ResourceString rsErrWriteOutput{"rsErrWriteOutput", "unit1.rserrwriteoutput", "Unable to write to the standard output"};
// This text and rsPlaceMapEdge share the "places." prefix with the rows of kPlaceProblemTexts but
// are ordinary named texts. A row there needs a PlaceProblem of its own in the enum's order, and
// InEnumOrder would reject one without it.
inline constexpr ResourceString rsPlaceNearPole{"rsPlaceNearPole", "places.rsplacenearpole", "No world tile lies this close to a pole."};
inline constexpr ResourceString rsPlaceMapEdge{"rsPlaceMapEdge", "places.rsplacemapedge", "The tile here is cut by an edge of the map (the 180° meridian or an interruption of the projection) and has no corners to compute."};
// Takes the place of a file name in a message, hence the small first letter and no full stop.
inline constexpr ResourceString rsStandardInput{"rsStandardInput", "unit1.rsstandardinput", "standard input"};
// clang-format on
// The map window's notices and messages.
inline constexpr ResourceString rsMapGap{"rsMapGap", "tfmap.rsmapgap", "This tile crosses a gap of the map."};
// The prefix of the id differs between groups of texts (here "tfmap."), but the whole id must be
// unique. When IndexOf falls back to ids it returns the first match, so a second text with the
// same id could end up with the slot of the first.
inline constexpr ResourceString rsCopyPosition{"rsCopyPosition", "tfmap.rscopyposition", "Copy position"};
inline constexpr ResourceString rsCopyTileName{"rsCopyTileName", "tfmap.rscopytilename", "Copy tile name"};
inline constexpr ResourceString rsPickThisTile{"rsPickThisTile", "tfmap.rspickthistile", "Pick this tile"};
// The map's choice of notation for positions: degrees, UTM or MGRS.
inline constexpr ResourceString rsPositionNotation{"rsPositionNotation", "tfmap.rspositionnotation", "Show positions as"};
// Of the three notations only this one has a text here; UTM and MGRS are abbreviations used in any
// language.
inline constexpr ResourceString rsNotationDegrees{"rsNotationDegrees", "tfmap.rsnotationdegrees", "Degrees"};
// The second English string makes this a count message, to be read with ForCount: a count of 1
// gives "Saved %1 tile to %2", a count of 5 "Saved %1 tiles to %2", and the caller then fills both
// slots. Current would read the other store, which SetCurrentForms leaves alone, and so could miss
// the translation.
inline constexpr ResourceString rsTilesSaved{"rsTilesSaved", "tfmap.rstilessaved", "Saved %1 tile to %2", "Saved %1 tiles to %2"};
inline constexpr ResourceString rsZoomLevel{"rsZoomLevel", "tfmap.rszoomlevel", "Zoom %1"};
inline constexpr ResourceString rsGridFromZoom{"rsGridFromZoom", "tfmap.rsgridfromzoom", "The tile grid shows from zoom %1"};
// Metres and kilometres are two patterns, so the number has to be converted before it is filled
// in: 2000 m are "2 km" with rsScaleKm.
inline constexpr ResourceString rsScaleMetres{"rsScaleMetres", "tfmap.rsscalemetres", "%1 m"};
inline constexpr ResourceString rsScaleKm{"rsScaleKm", "tfmap.rsscalekm", "%1 km"};
inline constexpr ResourceString rsPathMeasure{"rsPathMeasure", "tfmap.rspathmeasure", "Path: %1 km, %2 tile", "Path: %1 km, %2 tiles"};
// Here the count is the third value, the points. ForCount gets it as a number of its own and does
// not look at the slots, so the caller must pass the right one.
inline constexpr ResourceString rsLineInfo{"rsLineInfo", "tfmap.rslineinfo", "%1: %2 km, %3 point", "%1: %2 km, %3 points"};
// The map window's title beside the name of the line shown; the same text as its caption.
inline constexpr ResourceString rsMapTitle{"rsMapTitle", "tfmap.rsmaptitle", "Tilor map"};
// The map window's heights and terrain: the height under the mouse (%1 in
// metres), the elevation files left out (%1: their paths), the saved terrain
// (%1 tiles, %2 the folder), the tiles made at once when the memory holds no
// more (%1), the tiles no file covers (%1 of them, %2 their names), and the
// dialogs of Elevation… and Save terrain… (%1: the patterns
// of the elevation files).
// clang-format off
inline constexpr ResourceString rsHeightHere{"rsHeightHere", "tfmap.rsheighthere", "Height %1 m"};
// Stands where a height would be shown, so that a missing height is not taken for a height of 0 m.
inline constexpr ResourceString rsNoHeightData{"rsNoHeightData", "tfmap.rsnoheightdata", "no height data"};
// One sentence covers three causes and %1 may list several paths, so the text does not say which
// cause applies to which file.
inline constexpr ResourceString rsElevationLeftOut{"rsElevationLeftOut", "tfmap.rselevationleftout", "Elevation files left out (missing, unreadable or without a coordinate system): %1"};
// The number of tiles is needed twice, once as the argument that picks the form and once as the
// value for %1.
inline constexpr ResourceString rsTerrainSaved{"rsTerrainSaved", "tfmap.rsterrainsaved", "Saved %1 terrain tile to %2", "Saved %1 terrain tiles to %2"};
inline constexpr ResourceString rsTerrainNotSaved{"rsTerrainNotSaved", "tfmap.rsterrainnotsaved", "The terrain could not be saved:\n%1"};
// The two forms differ by more than an ending: "%1 tile, which" against "%1 of the tiles, which".
// Each form is a whole sentence for that reason, and none can be made from the other by adding a
// letter.
inline constexpr ResourceString rsTerrainUncovered{"rsTerrainUncovered", "tfmap.rsterrainuncovered", "No elevation file covers %1 tile, which got no file: %2", "No elevation file covers %1 of the tiles, which got no file: %2"};
// A cancelled save still reports what it wrote, so the count may be smaller than the number of
// tiles asked for. The same holds for rsTerrainSaveFailed.
inline constexpr ResourceString rsTerrainCancelled{"rsTerrainCancelled", "tfmap.rsterraincancelled", "Cancelled: %1 terrain tile saved to %2", "Cancelled: %1 terrain tiles saved to %2"};
inline constexpr ResourceString rsTerrainSaveFailed{"rsTerrainSaveFailed", "tfmap.rsterrainsavefailed", "Saving the terrain failed: %1 tile saved to %2", "Saving the terrain failed: %1 tiles saved to %2"};
// Counts samples, not tiles. The verbs change with the number too (lies and holds, lie and hold),
// which is why the catalogue needs full sentences.
inline constexpr ResourceString rsTerrainVoidsLeft{"rsTerrainVoidsLeft", "tfmap.rsterrainvoidsleft", "%1 sample lies in a void too large to fill and holds the no-data value.", "%1 samples lie in voids too large to fill and hold the no-data value."};
inline constexpr ResourceString rsTerrainJobsByMemory{"rsTerrainJobsByMemory", "tfmap.rsterrainjobsbymemory", "%1 tile at a time: the memory available holds no more.", "%1 tiles at a time: the memory available holds no more."};
inline constexpr ResourceString rsTerrainNoFile{"rsTerrainNoFile", "tfmap.rsterrainnofile", "%1 tile has no elevation file.", "%1 tiles have no elevation file."};
// Such a cell is the area of one SRTM .hgt file, so the list that follows the colon tells which
// files to get.
inline constexpr ResourceString rsTerrainCellsToFetch{"rsTerrainCellsToFetch", "tfmap.rsterraincellstofetch", "The 1°×1° cells to fetch:"};
inline constexpr ResourceString rsTerrainTiles{"rsTerrainTiles", "tfmap.rsterraintiles", "Tiles:"};
inline constexpr ResourceString rsTerrainOfLines{"rsTerrainOfLines", "tfmap.rsterrainoflines", "%1 tile of the open lines", "%1 tiles of the open lines"};
// Has a single form because it names one tile; %1 is that tile's name. Its neighbour
// rsTerrainOfLines counts tiles and needs ForCount.
inline constexpr ResourceString rsTerrainPickedTile{"rsTerrainPickedTile", "tfmap.rsterrainpickedtile", "The picked tile %1"};
inline constexpr ResourceString rsCreateFolder{"rsCreateFolder", "tfmap.rscreatefolder", "The folder %1 does not exist. Create it?"};
inline constexpr ResourceString rsFolderNotCreated{"rsFolderNotCreated", "tfmap.rsfoldernotcreated", "The folder %1 could not be created."};
inline constexpr ResourceString rsSavingTerrain{"rsSavingTerrain", "tfmap.rssavingterrain", "Saving the terrain of %1 tile…", "Saving the terrain of %1 tiles…"};
inline constexpr ResourceString rsNoTerrainTiles{"rsNoTerrainTiles", "tfmap.rsnoterraintiles", "Pick a tile or open a line first: the terrain of its tiles is saved."};
inline constexpr ResourceString rsElevationTitle{"rsElevationTitle", "tfmap.rselevationtitle", "Elevation files"};
// %1 is the list of file patterns. Being filled in at run time, it need not be kept up to date in
// the catalogues when a format is added.
inline constexpr ResourceString rsElevationIntro{"rsElevationIntro", "tfmap.rselevationintro", "The heights come from elevation files: SRTM .hgt, GeoTIFF and other rasters with a coordinate system (%1). Add files, or folders, which are searched with their subfolders."};
inline constexpr ResourceString rsAddFiles{"rsAddFiles", "tfmap.rsaddfiles", "Add files…"};
inline constexpr ResourceString rsAddFolder{"rsAddFolder", "tfmap.rsaddfolder", "Add folder…"};
inline constexpr ResourceString rsRemovePaths{"rsRemovePaths", "tfmap.rsremovepaths", "Remove"};
// The patterns come in through %1 here, while rsLineFiles and rsLinesAndRailways spell theirs out
// and need a change in each translation when a format is added.
inline constexpr ResourceString rsElevationFilter{"rsElevationFilter", "tfmap.rselevationfilter", "Elevation models (%1)"};
inline constexpr ResourceString rsSaveTerrainTitle{"rsSaveTerrainTitle", "tfmap.rssaveterraintitle", "Save terrain"};
inline constexpr ResourceString rsTerrainFolder{"rsTerrainFolder", "tfmap.rsterrainfolder", "Folder:"};
inline constexpr ResourceString rsTerrainFormat{"rsTerrainFormat", "tfmap.rsterrainformat", "Format:"};
inline constexpr ResourceString rsBrowse{"rsBrowse", "tfmap.rsbrowse", "Browse…"};
// Floating-point samples can hold fractions of a metre, and a GeoTIFF carries its georeference in
// the file, so this choice mentions no second file.
inline constexpr ResourceString rsTerrainTiff{"rsTerrainTiff", "tfmap.rsterraintiff", "GeoTIFF, 32-bit float (.tif)"};
// Samples of 16 bits are whole numbers with 65536 possible values, and a plain PNG has no place
// for map coordinates. The JSON file beside it is part of the result, so the two belong together.
inline constexpr ResourceString rsTerrainPng{"rsTerrainPng", "tfmap.rsterrainpng", "PNG, 16-bit grey, with a JSON description (.png)"};
// A raw file is nothing but its samples, without a header, so a reader depends on the JSON
// description to make sense of it.
inline constexpr ResourceString rsTerrainRaw{"rsTerrainRaw", "tfmap.rsterrainraw", "Raw 32-bit float, with a JSON description (.raw)"};
inline constexpr ResourceString rsImageryTitle{"rsImageryTitle", "tfmap.rsimagerytitle", "Map imagery"};
inline constexpr ResourceString rsImageryMapTiles{"rsImageryMapTiles", "tfmap.rsimagerymaptiles", "The map's own tiles"};
// The braces are shown to the user as the parts an address must contain, so a translation must
// leave them unchanged.
inline constexpr ResourceString rsImageryTileServer{"rsImageryTileServer", "tfmap.rsimagerytileserver", "Tile server ({z}, {x}, {y}):"};
inline constexpr ResourceString rsImageryWms{"rsImageryWms", "tfmap.rsimagerywms", "WMS or WMTS server and layer:"};
inline constexpr ResourceString rsImageryFile{"rsImageryFile", "tfmap.rsimageryfile", "Image file:"};
inline constexpr ResourceString rsImageryCredit{"rsImageryCredit", "tfmap.rsimagerycredit", "Credit shown on the map:"};
// Lies over the other imagery and does not replace it, hence the remark that it is transparent: an
// opaque layer would hide the map below.
inline constexpr ResourceString rsImageryOverlay{"rsImageryOverlay", "tfmap.rsimageryoverlay", "Tile layer over the map (transparent)"};
inline constexpr ResourceString rsImageryListLayers{"rsImageryListLayers", "tfmap.rsimagerylistlayers", "List layers"};
inline constexpr ResourceString rsImageryAsking{"rsImageryAsking", "tfmap.rsimageryasking", "Asking the server for its layers…"};
// Ends with the cause on the same line, unlike the messages that put it after a line break.
inline constexpr ResourceString rsImageryLayersFailed{"rsImageryLayersFailed", "tfmap.rsimagerylayersfailed", "The server's layers could not be read: %1"};
inline constexpr ResourceString rsImageryFileFilter{"rsImageryFileFilter", "tfmap.rsimageryfilefilter", "Image files (%1)"};
inline constexpr ResourceString rsImageryBadTileAddress{"rsImageryBadTileAddress", "tfmap.rsimagerybadtileaddress", "Not a tile server's address (http:// or https:// with {z}, {x} and {y}): %1"};
// Asks for no {z}, {x} and {y}, unlike the tile server's text above: a WMS or WMTS server is given
// by its address and a layer.
inline constexpr ResourceString rsImageryBadWmsAddress{"rsImageryBadWmsAddress", "tfmap.rsimagerybadwmsaddress", "Not a WMS or WMTS server's address (http:// or https://): %1"};
// Quotes the label of the button, so its translation has to use the same words as that of
// rsImageryListLayers.
inline constexpr ResourceString rsImageryNoLayer{"rsImageryNoLayer", "tfmap.rsimagerynolayer", "Choose a layer of the server (List layers names them)."};
inline constexpr ResourceString rsImageryNoFile{"rsImageryNoFile", "tfmap.rsimagerynofile", "Not an image file: %1"};
inline constexpr ResourceString rsImageryProblem{"rsImageryProblem", "tfmap.rsimageryproblem", "The imagery cannot be shown: %1"};
inline constexpr ResourceString rsSaveImageryTitle{"rsSaveImageryTitle", "tfmap.rssaveimagerytitle", "Save imagery"};
// PNG and JPEG keep no map position that GIS programs commonly read, so a small world file beside
// the picture gives it. The picture must be moved together with that file.
inline constexpr ResourceString rsImageryPng{"rsImageryPng", "tfmap.rsimagerypng", "PNG with a world file (.png)"};
inline constexpr ResourceString rsImageryJpeg{"rsImageryJpeg", "tfmap.rsimageryjpeg", "JPEG with a world file (.jpg)"};
// Needs no world file, as the position is stored in the TIFF itself.
inline constexpr ResourceString rsImageryTiff{"rsImageryTiff", "tfmap.rsimagerytiff", "GeoTIFF with its georeference inside (.tif)"};
// One number for both sides: 4096 stands for a picture of 4096 by 4096 pixels.
inline constexpr ResourceString rsImagerySize{"rsImagerySize", "tfmap.rsimagerysize", "Size (pixels a side):"};
// Shown during the work, so %1 counts the tiles to be saved; in rsImagerySaved and
// rsImageryCancelled it counts those that were saved.
inline constexpr ResourceString rsSavingImagery{"rsSavingImagery", "tfmap.rssavingimagery", "Saving the imagery of %1 tile…", "Saving the imagery of %1 tiles…"};
inline constexpr ResourceString rsImagerySaved{"rsImagerySaved", "tfmap.rsimagerysaved", "Saved %1 imagery tile to %2", "Saved %1 imagery tiles to %2"};
inline constexpr ResourceString rsImageryCancelled{"rsImageryCancelled", "tfmap.rsimagerycancelled", "Cancelled: %1 imagery tile saved to %2", "Cancelled: %1 imagery tiles saved to %2"};
inline constexpr ResourceString rsImageryNotSaved{"rsImageryNotSaved", "tfmap.rsimagerynotsaved", "The imagery could not be saved:\n%1"};
// The count picks the form and fills %1, while %2 names the tiles. Unlike most messages it begins
// with a small letter, which a translation should keep.
inline constexpr ResourceString rsImageryUncovered{"rsImageryUncovered", "tfmap.rsimageryuncovered", "no imagery for %1 tile: %2", "no imagery for %1 tiles: %2"};
inline constexpr ResourceString rsNoImageryTiles{"rsNoImageryTiles", "tfmap.rsnoimagerytiles", "Pick a tile or open a line first: the imagery of its tiles is saved."};
// Tells the user what to choose instead, because the refusal concerns the source of the tiles and
// trying again would not help.
inline constexpr ResourceString rsImageryBulkRefused{"rsImageryBulkRefused", "tfmap.rsimagerybulkrefused", "OpenStreetMap's own tile servers forbid saving their tiles in bulk. Choose other imagery with Imagery…: an image file, a WMS layer or a tile server whose terms allow it."};
// clang-format on
// The map window's several lines and its railways from OpenStreetMap data:
// the file filter, a file without railways, the list of open lines, the
// choice of a railway (its columns: a route's relation id, its ref, name and
// length), the figures under the mouse on a railway (%1 km, %2 the radius, %3
// the gradient) and the legend of the profile strip (%1-%2 the heights, %3 the
// steepest gradient).
inline constexpr ResourceString rsLinesAndRailways{"rsLinesAndRailways", "tfmap.rslinesandrailways", "Lines, areas and OpenStreetMap railways (*.gpx *.kml *.kmz *.geojson *.json *.osm *.pbf *.bz2)"};
// Not a reading error: the file was read, but it contains nothing to draw as a railway.
inline constexpr ResourceString rsNoRailway{"rsNoRailway", "tfmap.rsnorailway", "The file holds no railway line."};
inline constexpr ResourceString rsRemoveLine{"rsRemoveLine", "tfmap.rsremoveline", "Remove this line from the map"};
inline constexpr ResourceString rsChooseRailway{"rsChooseRailway", "tfmap.rschooserailway", "Choose a railway"};
// The colon leads into the list below it; %1 is the file the routes come from.
inline constexpr ResourceString rsRailwayListIntro{"rsRailwayListIntro", "tfmap.rsrailwaylistintro", "The routes and railway lines of %1:"};
inline constexpr ResourceString rsColRelation{"rsColRelation", "tfmap.rscolrelation", "Route"};
inline constexpr ResourceString rsColRef{"rsColRef", "tfmap.rscolref", "Ref"};
inline constexpr ResourceString rsColName{"rsColName", "tfmap.rscolname", "Name"};
inline constexpr ResourceString rsColLength{"rsColLength", "tfmap.rscollength", "Length"};
inline constexpr ResourceString rsAllRailways{"rsAllRailways", "tfmap.rsallrailways", "All railways of the file"};
inline constexpr ResourceString rsColNotes{"rsColNotes", "tfmap.rscolnotes", "Notes"};
// Label first and number last, so "gaps: 1" and "gaps: 3" need no plural forms. rsRailwayPieces is
// worded the same way.
inline constexpr ResourceString rsRailwayGaps{"rsRailwayGaps", "tfmap.rsrailwaygaps", "gaps: %1"};
inline constexpr ResourceString rsRailwayPieces{"rsRailwayPieces", "tfmap.rsrailwaypieces", "pieces: %1"};
// An extract of OpenStreetMap data may cut through a route, so that its relation names members the
// file does not contain. With 3 of 40 missing the note reads "only in part in this file: 3 of 40
// members missing".
inline constexpr ResourceString rsRailwayInPart{"rsRailwayInPart", "tfmap.rsrailwayinpart", "only in part in this file: %1 of %2 members missing"};
// %2 and %3 have no unit in this pattern, so the values must bring theirs along. That leaves room
// for the words of rsRailStraight or rsRailNoHeight where there is no number to show.
inline constexpr ResourceString rsRailHover{"rsRailHover", "tfmap.rsrailhover", "km %1 · radius %2 · gradient %3"};
// The place on the map that the mouse points at on the profile strip.
inline constexpr ResourceString rsProfileCursor{"rsProfileCursor", "tfmap.rsprofilecursor", "km %1"};
// A straight track has no finite radius, so this text stands in for the number of metres.
inline constexpr ResourceString rsRailStraight{"rsRailStraight", "tfmap.rsrailstraight", "∞ (straight)"};
// Per mille, the usual measure for railways: 12 ‰ is a rise of 12 m over 1000 m. The sign is part
// of this text, so a value made with it must not go into a pattern with a ‰ of its own, such as
// rsProfileLegend.
inline constexpr ResourceString rsRailGradient{"rsRailGradient", "tfmap.rsrailgradient", "%1 ‰"};
inline constexpr ResourceString rsRailNoHeight{"rsRailNoHeight", "tfmap.rsrailnoheight", "no heights"};
inline constexpr ResourceString rsProfileLegend{"rsProfileLegend", "tfmap.rsprofilelegend", "Height %1–%2 m, gradient up to %3 ‰"};
// The profile strip's files: the profile (CSV, SVG) and the railway itself
// (GPX, KML); %1 the cause of a failure.
inline constexpr ResourceString rsSaveProfile{"rsSaveProfile", "tfmap.rssaveprofile", "Save profile…"};
// Built like rsGPX_files, with description, bar and pattern; the part after the bar must survive
// translation.
inline constexpr ResourceString rsCSV_files{"rsCSV_files", "tfmap.rscsv_files", "files CSV|*.csv"};
inline constexpr ResourceString rsSVG_files{"rsSVG_files", "tfmap.rssvg_files", "pictures SVG|*.svg"};
// The profile and the railway are separate files with separate messages, so the user can tell
// which of the two saves failed; see rsRailwayNotSaved.
inline constexpr ResourceString rsProfileNotSaved{"rsProfileNotSaved", "tfmap.rsprofilenotsaved", "The profile could not be saved:\n%1"};
inline constexpr ResourceString rsSaveRailway{"rsSaveRailway", "tfmap.rssaverailway", "Save railway…"};
inline constexpr ResourceString rsRailwayNotSaved{"rsRailwayNotSaved", "tfmap.rsrailwaynotsaved", "The railway could not be saved:\n%1"};
// The base the strip's gradients are taken over (%1 the metres).
inline constexpr ResourceString rsGradeBase{"rsGradeBase", "tfmap.rsgradebase", "Gradient over %1 m"};
// The main window's results once the input fields hold another tile or shift.
inline constexpr ResourceString rsStaleResults{"rsStaleResults", "unit1.rsstaleresults", "These results are for tile %1. Press Calculate for the tile in the fields."};
// Go to's search for places by name: the command-line option, a refused
// address (%1: the value, shortened), what the search does and found (%1: the
// text searched for, a number of places, a place's name; %2: the credit), its
// failures (%1: the HTTP status) and the credit for its answers (%1: the host).
inline constexpr ResourceString rsCmdGeocoder{"rsCmdGeocoder", "unit1.rscmdgeocoder", "search for the places named in the map's Go to at URL with {query}, or none for no search"};
// A refused address does not disable Go to: the text says that coordinates still work. {query} is
// shown literally, only %1 is filled in.
inline constexpr ResourceString rsGeocoderRefused{"rsGeocoderRefused", "unit1.rsgeocoderrefused", "The place search \"%1\" is not an http(s) address with {query}: Go to reads coordinates only."};
inline constexpr ResourceString rsSearching{"rsSearching", "tfmap.rssearching", "Searching for \"%1\"…"};
inline constexpr ResourceString rsSearchNothing{"rsSearchNothing", "tfmap.rssearchnothing", "No place named \"%1\" was found."};
// A count message: one place found gives the first form, four places the second with %1 as 4.
inline constexpr ResourceString rsSearchChoose{"rsSearchChoose", "tfmap.rssearchchoose", "%1 place found: choose one.", "%1 places found: choose one."};
// %2 keeps the credit beside the result, so the two are translated and shown as one text.
inline constexpr ResourceString rsSearchFound{"rsSearchFound", "tfmap.rssearchfound", "Found: %1 (%2)"};
// The four failures have texts of their own: no connection, no answer in time, an answer with an
// error status, and an answer that could not be understood.
inline constexpr ResourceString rsSearchUnreachable{"rsSearchUnreachable", "tfmap.rssearchunreachable", "The place search could not reach its server."};
inline constexpr ResourceString rsSearchTimeout{"rsSearchTimeout", "tfmap.rssearchtimeout", "The place search server did not answer in time."};
// The only one of the four with a slot; the HTTP status goes there, for example 503.
inline constexpr ResourceString rsSearchServerError{"rsSearchServerError", "tfmap.rssearchservererror", "The place search server answered with error %1."};
inline constexpr ResourceString rsSearchBadReply{"rsSearchBadReply", "tfmap.rssearchbadreply", "The place search server's answer could not be read."};
// OpenStreetMap's licence asks for this credit, so a translation may change the words around it
// but must keep the name and the notice.
inline constexpr ResourceString rsSearchOsmCredit{"rsSearchOsmCredit", "tfmap.rssearchosmcredit", "Search: © OpenStreetMap contributors"};
// For other services the host name fills %1, since no wording of their own is known here.
inline constexpr ResourceString rsSearchCredit{"rsSearchCredit", "tfmap.rssearchcredit", "Search: %1"};

// The texts with a name of their own.
inline constexpr std::array kNamedTexts = {
    &rsYourLanguage,     &rsComma,         &rsPoint,           &rsYourLang,
    &rsEnglish,          &rsCoordSep,      &rsCPSigns,         &rsNorthSgn,
    &rsSouthSgn,         &rsEastSgn,       &rsWestSgn,         &rsMeterSign,        &rsDecimalSign,
    &rsErrFormulaFailed, &rsErrSamePoints, &rsErrExportValues, &rsErrMathOver,
    &rsErrTileOutOfMap,  &rsErrUndef1,     &rsErrUndef2,       &rsErrOutOfWorld,
    &rsDatasetName,      &rsEnterDataName, &rsGPX_files,       &rsKML_files,
    &rsCmdUsage,         &rsCmdOptions,    &rsCmdLang,         &rsCmdHelp,
    &rsCmdVersion,       &rsCmdTileServer, &rsHintTileX,     &rsHintTileZ,       &rsHintShiftNorth,
    &rsHintShiftEast,    &rsCopyResults,   &rsReplaceFile,     &rsNoBrowser,
    &rsErrCreateFile,    &rsErrNoFolder,   &rsErrNoPermission, &rsErrWriteProtected,
    &rsErrReadOnlyFs,    &rsErrDiskFull,   &rsErrNameTooLong,  &rsErrIsFolder,
    &rsErrSystem,        &rsErrOutOfMemory,
    &rsLineFiles,        &rsTileCount,     &rsReadingLine,     &rsLineNotRead,
    &rsTilesNotSaved,    &rsErrMapModule,    &rsErrCliModule,
    &rsErrReadFile,
    &rsTrkLine,
    &rsCmdTileAttribution,
    &rsTileServerRefused,
    &rsTilesPaused,
    &rsErrNotRegularFile,
    &rsErrNotFolder,
    &rsErrSymbolicLink,
    &rsErrWriteOutput,
    &rsPlaceNearPole,
    &rsPlaceMapEdge,
    &rsStandardInput,
    &rsMapGap,
    &rsStaleResults,
    &rsCopyPosition,
    &rsCopyTileName,
    &rsPickThisTile,
    &rsPositionNotation,
    &rsNotationDegrees,
    &rsTilesSaved,
    &rsZoomLevel,
    &rsGridFromZoom,
    &rsScaleMetres,
    &rsScaleKm,
    &rsPathMeasure,
    &rsLineInfo,
    &rsMapTitle,
    &rsHeightHere,
    &rsNoHeightData,
    &rsElevationLeftOut,
    &rsTerrainSaved,
    &rsTerrainNotSaved,
    &rsTerrainUncovered,
    &rsTerrainCancelled,
    &rsTerrainSaveFailed,
    &rsTerrainVoidsLeft,
    &rsTerrainJobsByMemory,
    &rsTerrainNoFile,
    &rsTerrainCellsToFetch,
    &rsTerrainTiles,
    &rsTerrainOfLines,
    &rsTerrainPickedTile,
    &rsCreateFolder,
    &rsFolderNotCreated,
    &rsSavingTerrain,
    &rsNoTerrainTiles,
    &rsElevationTitle,
    &rsElevationIntro,
    &rsAddFiles,
    &rsAddFolder,
    &rsRemovePaths,
    &rsElevationFilter,
    &rsSaveTerrainTitle,
    &rsTerrainFolder,
    &rsTerrainFormat,
    &rsBrowse,
    &rsTerrainTiff,
    &rsTerrainPng,
    &rsTerrainRaw,
    &rsImageryTitle,
    &rsImageryMapTiles,
    &rsImageryTileServer,
    &rsImageryWms,
    &rsImageryFile,
    &rsImageryCredit,
    &rsImageryOverlay,
    &rsImageryListLayers,
    &rsImageryAsking,
    &rsImageryLayersFailed,
    &rsImageryFileFilter,
    &rsImageryBadTileAddress,
    &rsImageryBadWmsAddress,
    &rsImageryNoLayer,
    &rsImageryNoFile,
    &rsImageryProblem,
    &rsSaveImageryTitle,
    &rsImageryPng,
    &rsImageryJpeg,
    &rsImageryTiff,
    &rsImagerySize,
    &rsSavingImagery,
    &rsImagerySaved,
    &rsImageryCancelled,
    &rsImageryNotSaved,
    &rsImageryUncovered,
    &rsNoImageryTiles,
    &rsImageryBulkRefused,
    &rsCmdGeocoder,
    &rsGeocoderRefused,
    &rsSearching,
    &rsSearchNothing,
    &rsSearchChoose,
    &rsSearchFound,
    &rsSearchUnreachable,
    &rsSearchTimeout,
    &rsSearchServerError,
    &rsSearchBadReply,
    &rsSearchOsmCredit,
    &rsSearchCredit,
    &rsLinesAndRailways,
    &rsNoRailway,
    &rsRemoveLine,
    &rsChooseRailway,
    &rsRailwayListIntro,
    &rsColRelation,
    &rsColRef,
    &rsColName,
    &rsColLength,
    &rsAllRailways,
    &rsColNotes,
    &rsRailwayGaps,
    &rsRailwayPieces,
    &rsRailwayInPart,
    &rsRailHover,
    &rsProfileCursor,
    &rsRailStraight,
    &rsRailGradient,
    &rsRailNoHeight,
    &rsProfileLegend,
    &rsSaveProfile,
    &rsCSV_files,
    &rsSVG_files,
    &rsProfileNotSaved,
    &rsSaveRailway,
    &rsRailwayNotSaved,
    &rsGradeBase};

// Every text a catalogue can translate: the named ones, the places' problems
// after the help page's text and the readers' after their line, the order in
// which lookups have always met them.
inline constexpr auto kResourceStrings = [] {
  // The length is the sum of the three lists, so a new text in one of them enlarges the array, and
  // with it both stores, without a number to adjust. The braces set every slot to null first.
  std::array<const ResourceString*,
             kNamedTexts.size() + kPlaceProblemTexts.size() + kReadProblemStrings.size()>
      all{};
  // The next free slot, and after the loop the number of texts entered.
  size_t n = 0;
  for (const ResourceString* named : kNamedTexts) {
    // The named text goes in before its followers, so a landmark always stands directly in front
    // of its group. Up to rsNoBrowser, at index 37, positions here and in kNamedTexts agree; later
    // ones are shifted by the groups inserted.
    all[n++] = named;
    // Compared as string_view, so by characters; == on the two char pointers would compare
    // addresses instead.
    if (std::string_view(named->id) == rsNoBrowser.id) {
      // With rsNoBrowser at 37 the 14 place problems fill 38 to 51, and rsErrCreateFile follows at
      // 52. The loop variable must be a reference: the address of a copy's text would be dead
      // after the round.
      for (const PlaceProblemText& row : kPlaceProblemTexts) all[n++] = &row.text;
    }
    // rsTrkLine has index 56 in kNamedTexts and, after the 14 place problems, 70 here, so the
    // readers' problems start at 71.
    if (std::string_view(named->id) == rsTrkLine.id) {
      // These are already pointers and are copied as they are, so the addresses in the list are
      // those of the texts the readers' tables use.
      for (const ResourceString* text : kReadProblemStrings) all[n++] = text;
    }
  }
  // Not constant, so not compiled, unless every problem text found its place.
  if (n != all.size()) throw "a problem list lost the text it follows";
  // With the count checked, each slot holds a text and none is still null. IndexOf relies on that,
  // as it reads the id through every pointer without a test.
  return all;
}();

// The current value: the translation applied last, or the English default.
const std::string& Current(const ResourceString& text);

// Of a count message, the current form for the count n (its placeholders
// still to fill); of any other text, Current(text).
const std::string& ForCount(const ResourceString& text, std::uint64_t n);

// Used by the translation service.
void SetCurrent(const ResourceString& text, std::string value);
// A count message's forms and the rule that picks one for a count.
void SetCurrentForms(const ResourceString& text, std::vector<std::string> forms,
                     const PluralForms& rule);
// Returns at once while no text has been set since the last reset; otherwise it rewrites both
// stores. SetCurrent touches one text at a time, so without a reset between two languages a text
// missing from the second catalogue would keep the words of the first. Do not hold a reference
// from ForCount across this call or SetCurrentForms, because the list of forms it points into is
// replaced.
void ResetAllToEnglish();

}  // namespace tilor::i18n
