/*
 * Builds the help of the command line: one text for the program, one for each command, and one
 * block of railway options. Each function joins fixed text with other values, and most take limits
 * or defaults from the program's constants, so those figures follow the code. The cover, railways
 * and profile texts splice in the same railway block, while terrain and imagery refer the reader
 * to cover for it. Nothing is printed here: the caller gets a fresh string that ends in a line
 * break. Lines are broken by hand, and descriptions start after 18 characters.
 */
#include "cli/help_texts.h"

#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/railway_options.h"
#include "geodesy/tile_corners.h"
#include "imagery/xyz_layer.h"
#include "services/imagery_service.h"
#include "services/tile_files.h"
#include "terrain/tile_sample_grid.h"
#include "tracks/tile_coverage.h"

namespace tilor::cli {
namespace {

// Joins two bounds with the word "to", which stays readable when a bound is negative: Range(-5, 5)
// gives "-5 to 5". The bounds are printed in the order given and never compared, so the smaller
// one must come first.
std::string Range(int32_t min, int32_t max) {
  // The first std::to_string makes the left side a std::string, so + can append the literal and
  // then the second number.
  return std::to_string(min) + " to " + std::to_string(max);
}

// Held as a std::string because two character literals or pointers cannot be added: "Usage: " +
// kProgram compiles since one side is a std::string, and the result of each further + is one
// again. It is filled during static initialisation, so the functions below must not be called from
// the initialiser of a global in another source file, where it may not be built yet.
const std::string kProgram = kProgramName;

}  // namespace

// The commands are typed out here and not gathered from a table, so a new command needs a line in
// this list as well as a help function of its own. The summaries leave out the options; the
// closing "COMMAND --help" hint leads to the texts built below.
std::string OverallHelp() {
  // The exit codes at the end set the meaning that other texts build on: locate, terrain and
  // imagery say the status is 1 when one place or tile failed although the rest were still
  // answered or made. The tile size of 2048 m is plain text here, while LocateHelp takes it from
  // GoodeProjection::TileSize, so a change of that constant does not reach this sentence.
  return "Usage: " + kProgram +
         " COMMAND [ARGUMENTS]\n"
         "\n"
         "The world tiles of a train simulator's routes are squares of 2048 m on the\n"
         "interrupted Goode homolosine projection. This program turns them into latitudes\n"
         "and longitudes and back, and writes them as GPX or KML files, with the same\n"
         "computations as the Tilor window.\n"
         "\n"
         "Commands:\n"
         "  corners X Z     the corners of a tile and the length and bearings of its sides\n"
         "  locate PLACE    the tile that holds a place (any usual notation, or many\n"
         "                  places from standard input), and where in the tile it lies\n"
         "  export          one or many tiles to a GPX or KML file\n"
         "  cover FILE...   the tiles that the lines and areas of GPX, KML, KMZ or GeoJSON\n"
         "                  files pass through\n"
         "  terrain         the heights of tiles on their own grid from elevation files,\n"
         "                  one GeoTIFF, PNG or raw file per tile\n"
         "  imagery         an aerial photo or map of tiles from image files and tile\n"
         "                  servers, one georeferenced PNG, JPEG or GeoTIFF per tile\n"
         "  railways FILE   the train routes and railway lines of an OSM file\n"
         "  profile FILE    chainage, tile, curve radius, height and gradient along a\n"
         "                  railway of an OSM file, and its stations\n"
         "\n"
         "Run '" +
         kProgram +
         " COMMAND --help' for the arguments of a command.\n"
         "\n"
         "Options:\n"
         "  -h, --help      show this help\n"
         "  --version       print the version, the same line as Tilor --version\n"
         "\n"
         "Messages come in the language of the environment (LANG, else LC_ALL or\n"
         "LC_MESSAGES), as in the window, where a catalogue for it lies beside the\n"
         "program; locate's --lang CODE chooses another.\n"
         "\n"
         "Exit status: 0 done, 1 the computation refused (the message is on standard\n"
         "error), 2 the command line is wrong.\n";
}

// This text defines the corner letters for the other commands: A south-west, B north-west, C
// north-east, D south-east, clockwise from A. The locate and terrain texts measure north and east
// from A, and export names its waypoints A to D, so the letters must keep the same meaning in all
// of them.
std::string CornersHelp() {
  // X and Z have separate limits, each printed from its own pair of geodesy constants. The shift
  // limit is one number used with both signs, so north and south, or east and west, reach equally
  // far; the default of 0 is typed by hand. The words "utm" and "mgrs" shown for JSON are what
  // GridNotationName gets by cutting the dashes off the option names, so renaming an option
  // changes the key and these lines must follow.
  return "Usage: " + kProgram +
         " corners X Z [OPTIONS]\n"
         "\n"
         "The four corners of world tile (X, Z) and the four sides between them, as the\n"
         "Calculate button of the Tilor window shows them. A is the south-west corner,\n"
         "B the north-west, C the north-east and D the south-east. Each side's line gives\n"
         "its length on the WGS84 ellipsoid in metres and the bearings at its start and\n"
         "at its end (degrees, minutes, seconds, clockwise from north).\n"
         "\n"
         "Arguments:\n"
         "  X               east-west tile number; the world spans " +
         Range(geodesy::kTileXMin, geodesy::kTileXMax) +
         "\n"
         "  Z               north-south tile number; the world spans " +
         Range(geodesy::kTileZMin, geodesy::kTileZMax) +
         "\n"
         "\n"
         "Options:\n"
         "  --north M       move the square M metres north, " +
         Range(-kShiftLimit, kShiftLimit) +
         " (default 0)\n"
         "  --east M        move the square M metres east, " +
         Range(-kShiftLimit, kShiftLimit) +
         " (default 0)\n"
         "  --comma         a decimal comma in the corner texts\n"
         "  --no-letters    signed numbers instead of the letters N, S, E, W\n"
         "  --no-separator  a blank instead of \", \" between latitude and longitude\n"
         "  --json          one JSON object: the tile, the shift, the corners in decimal\n"
         "                  degrees and the sides in metres and degrees (a side that\n"
         "                  cannot be measured has null values)\n"
         "  --utm           the corners as UTM/UPS references (\"A 33U 458587 5548487\";\n"
         "                  in JSON \"utm\" beside the degrees)\n"
         "  --mgrs          the corners as MGRS references at 1 m (\"A 33UVR5858748486\";\n"
         "                  in JSON \"mgrs\" beside the degrees)\n"
         "  --dem PATH      an elevation file, or a folder of them searched recursively\n"
         "                  (repeatable): each corner line ends in \"height H\", metres\n"
         "                  (\"height none\" where no file holds one; in JSON \"height\")\n"
         "  -h, --help      show this help\n"
         "\n"
         "Example:\n"
         "  " +
         kProgram + " corners -5995 13000 --north 1024 --no-letters\n";
}

// Describes three ways to call one command: a place as a single argument, latitude and longitude
// as two arguments, or no place at all, which reads places from standard input. The last way needs
// the longest explanation, because a bad line does not stop the others: its error takes the place
// of its answer, so output line and input place stay in step.
std::string LocateHelp() {
  // The further usage lines start with seven blanks, the width of "Usage: ". The bar in
  // [--utm|--mgrs] matches GridNotationOf, which throws a UsageError when both are given. The
  // samples around 50.0872, 14.4211 show one spot in several notations, so they must be changed
  // together: 50° 05.232' is 50 + 5.232 / 60 = 50.0872. In the printf example the backslash is
  // doubled so that the help shows \n, which the shell's printf turns into a line break between
  // two places. The degree and prime signs take several bytes in UTF-8, so align columns by
  // characters, not bytes.
  return "Usage: " + kProgram + " locate PLACE [--json] [--utm|--mgrs] [--lang CODE]\n" +
         "       " + kProgram + " locate LAT LON [--json] [--utm|--mgrs] [--lang CODE]\n" +
         "       " + kProgram +
         " locate [--json] [--utm|--mgrs] [--lang CODE] < PLACES\n"
         "\n"
         "The world tile that holds a place, and where the place lies in it: the metres\n"
         "north and east of the tile's south-west corner A, each from 0 up to " +
         std::to_string(geodesy::GoodeProjection::TileSize) +
         ".\n"
         "Prints: tile X Z NAME north N east E\n"
         "\n"
         "PLACE is one argument (quote it when it holds blanks) in a usual notation:\n"
         "  decimal degrees     \"50.0872, 14.4211\"  \"50,0872 14,4211\"  \"-33.86 151.21\"\n"
         "  hemisphere letters  \"50.0872N 14.4211E\"  \"S 33.86, E 151.21\"\n"
         "  degrees, minutes    \"N 50° 05.232' E 014° 25.266'\"\n"
         "  and seconds         \"50°05′14″N 14°25′17″E\"\n"
         "  a geo URI           geo:50.0872,14.4211\n"
         "  UTM/UPS             \"33U 458587 5548487\"  \"33N 458587E 5548487N\"\n"
         "  MGRS, 1 m to 100 km \"33UVR5858748486\"  \"33U VR 585 484\"\n"
         "In UTM a lone N or S after the zone is the hemisphere, any other letter the\n"
         "latitude band, which must agree with the northing.\n"
         "The letters are those of the current language or N, S, E, W: a place is read\n"
         "in the one set that explains all its letters, the current language's when\n"
         "both do (Czech S is north, but south beside an English E). A comma between\n"
         "digits is a decimal comma only where the rest of the text leaves no doubt.\n"
         "\n"
         "Without a place, the places are read from standard input, one per line, and\n"
         "answered one line each, in order; blank lines are skipped. A line that cannot\n"
         "be read or located is answered in its place by \"ERROR: message\" (with --json\n"
         "by {\"line\": N, \"error\": \"message\"}) and gets \"line N: message\" on\n"
         "standard error; the others are still answered, and the exit status is then 1.\n"
         "\n"
         "Arguments:\n"
         "  LAT LON         two decimal numbers with a point: latitude -90 to 90 (south\n"
         "                  negative), longitude -180 to 180 (west negative)\n"
         "\n"
         "Options:\n"
         "  --json          one JSON object per place: lat, lon, tile (x, z, name), north,\n"
         "                  east (and utm, mgrs, height with their options)\n"
         "  --utm           also the place's UTM/UPS reference: \"utm 33U 458587 5548487\"\n"
         "  --mgrs          also the place's MGRS reference at 1 m: \"mgrs 33UVR5858748486\"\n"
         "  --dem PATH      an elevation file, or a folder of them searched recursively\n"
         "                  (repeatable): each answer ends in \"height H\", the ground\n"
         "                  height in metres (\"height none\" where no file holds one)\n"
         "  --lang CODE     the language of the letters and messages (cs, de, en, es, fr,\n"
         "                  pl, ru); by default the environment's (LANG), as in the window\n"
         "  -h, --help      show this help\n"
         "\n"
         "Examples:\n"
         "  " +
         kProgram + " locate 15.68 10.635\n" + "  " + kProgram +
         " locate \"50°05′14″N 14°25′17″E\"\n" + "  " + kProgram +
         " locate geo:50.0872,14.4211 --json\n" + "  " + kProgram +
         " locate --lang cs \"15,6712979011845S, 10,6263199497632V\"\n" +
         "  printf '50.0872, 14.4211\\nN 50° 05.232 E 014° 25.266\\n' | " + kProgram + " locate\n";
}

// The two usage lines differ only in where the tiles come from, a list of TILE arguments or the
// world files of a folder. The round brackets with a bar mean that one of --gpx and --kml has to
// be chosen, unlike the square brackets around --name, which may be left out.
std::string ExportHelp() {
  // A tile is written X,Z with a comma, one argument per tile, whereas corners and terrain take X
  // and Z as two arguments. The world file form holds the same numbers with a sign and six digits:
  // -5995,13000 is w-005995+013000.w. The dataset name is wrapped in std::string because + does
  // not join a std::string with a string view; printing the constant keeps the quoted default
  // equal to the one in the services code.
  return "Usage: " + kProgram +
         " export (--gpx FILE | --kml FILE) [--name TEXT] TILE...\n"
         "       " +
         kProgram +
         " export (--gpx FILE | --kml FILE) [--name TEXT] --world-dir DIR\n"
         "\n"
         "Writes the corners of world tiles to a GPX 1.1 or KML 2.2 file. One tile gives\n"
         "the same file as the Save buttons of the Tilor window. Several tiles give one\n"
         "file: GPX waypoints \"TILENAME A\" to \"TILENAME D\" for each tile, or in KML a\n"
         "folder per tile with its corners A to D and its outline, so that a whole route\n"
         "shows on a map. When a tile fails, it is named on standard error and no file is\n"
         "written; an existing file is replaced only by a complete new one. FILE \"-\"\n"
         "writes the file to standard output instead.\n"
         "\n"
         "Arguments:\n"
         "  TILE            X,Z (such as -5995,13000) or a world file name (such as\n"
         "                  w-005995+013000.w, with or without a folder)\n"
         "\n"
         "Options:\n"
         "  --gpx FILE      write GPX to FILE\n"
         "  --kml FILE      write KML to FILE\n"
         "  --name TEXT     the dataset name; by default the tile name for one tile and\n"
         "                  \"" +
         std::string(services::kTilesDatasetName) +
         "\" for several\n"
         "  --world-dir DIR every world file in DIR (w-005995+013000.w and the like),\n"
         "                  sorted by name, instead of TILE arguments\n"
         "  -h, --help      show this help\n"
         "\n"
         "Examples:\n"
         "  " +
         kProgram +
         " export --kml tile.kml -5995,13000\n"
         "  " +
         kProgram +
         " export --gpx - -5995,13000\n"
         "  " +
         kProgram + " export --gpx route.gpx --name \"My route\" --world-dir route/world\n";
}

// The options --ref, --relation and the like reach terrain and imagery only by reference: their
// texts name the railway options of the cover command. The railway block must therefore stay in
// this text, even though those options matter only when FILE is an OSM file.
std::string CoverHelp() {
  // The bars between --json, --kml, --gpx, --geojson and --gpkg offer one form of output, with
  // plain lines of X Z NAME when none is chosen. The largest margin comes from tracks::kMaxMargin,
  // which the terrain and imagery texts print too, so the three agree. RailwayOptionsHelp() is
  // placed after the last output option and before --help; it brings its own indentation and final
  // line break, so the literals on both sides must not add a blank line.
  return "Usage: " + kProgram +
         " cover FILE... [--margin N] [--json | --kml OUT | --gpx OUT | --geojson OUT |\n"
         "       --gpkg OUT] [RAILWAY OPTIONS]\n"
         "\n"
         "The world tiles that the lines and areas in FILE pass through: GPX 1.0 and 1.1\n"
         "tracks and routes (not waypoints), KML 2.2 and KMZ lines, tracks and polygons,\n"
         "and GeoJSON lines and polygons. Between two points a line follows the shortest\n"
         "path; an area covers every tile it overlaps, its holes left out. Points outside\n"
         "the world are counted in a warning. By default one line per tile: X Z NAME,\n"
         "sorted by X, then Z.\n"
         "\n"
         "Arguments:\n"
         "  FILE            a GPX, KML, KMZ or GeoJSON file, or \"-\" for standard input,\n"
         "                  or an OSM file (XML, PBF or Overpass JSON) whose railways the\n"
         "                  options below choose (as for railways; by default every\n"
         "                  railway=rail way); the kind is told by its content\n"
         "\n"
         "Options:\n"
         "  --margin N      add every tile within N tiles of a covered one, 0 to " +
         std::to_string(tracks::kMaxMargin) +
         " (default 0)\n"
         "  --json          one JSON object: tiles (x, z, name) and warnings\n"
         "  --kml OUT       write KML to OUT: the lines and areas, and a folder per tile\n"
         "                  with its corners and outline (OUT \"-\": standard output)\n"
         "  --gpx OUT       write GPX to OUT: the corners of every tile as waypoints\n"
         "  --geojson OUT   write GeoJSON (RFC 7946) to OUT: the lines and areas, and\n"
         "                  every tile's outline as a polygon with x, z and name\n"
         "  --gpkg OUT      write a GeoPackage (WGS84) to OUT: layers tiles (x, z, name),\n"
         "                  lines and stations\n" +
         RailwayOptionsHelp() +
         "  -h, --help      show this help\n"
         "\n"
         "Examples:\n"
         "  " +
         kProgram +
         " cover line.geojson --margin 1 --kml tiles.kml\n"
         "  " +
         kProgram + " cover track.gpx --json\n";
}

// The four usage lines are three ways to name the tiles, by numbers, by lines to cover or by a
// folder of world files, and a fourth that only lists elevation cells. In that last one --dem is
// in square brackets, since cells can be listed before there are any files, and --out is missing
// because no height file is made.
std::string TerrainHelp() {
  // N samples have N - 1 gaps, so "N * S may not exceed 2048 + S" means that the grid may not run
  // past the tile: 257 samples at 8 m give 2056, just 2048 + 8. In PNG the value 65535 is kept for
  // no-data, which leaves 65534 steps; the example's scale of 0.05 thus spans 3276.7 m. The cast
  // to int prints the spacing without decimals, where std::to_string would write a floating-point
  // 8 as 8.000000; a default with a fraction would be cut off. --height-scale is too long for its
  // column, so its description starts on the next line.
  return "Usage: " + kProgram +
         " terrain X Z [X Z ...] --dem PATH... --out DIR [OPTIONS]\n"
         "       " +
         kProgram +
         " terrain --cover FILE... [--margin N] --dem PATH... --out DIR\n"
         "                 [OPTIONS]\n"
         "       " +
         kProgram +
         " terrain --world-dir DIR --dem PATH... --out DIR [OPTIONS]\n"
         "       " +
         kProgram +
         " terrain (X Z ... | --cover FILE... | --world-dir DIR)\n"
         "                 --list-cells [--dem PATH...] [--geojson OUT]\n"
         "\n"
         "The ground of world tiles from your elevation models (SRTM .hgt, GeoTIFF such\n"
         "as Copernicus, ASCII grid, IMG, VRT and any other raster GDAL reads, in any\n"
         "coordinate system), sampled on the tile's own grid: sample (i, j) lies i * S\n"
         "east and j * S north of corner A, i and j from 0 to N-1, so both edges are\n"
         "included and neighbouring tiles share their edge samples. Each tile gets one\n"
         "file in DIR named after it (w-005560+014854.tif), written complete or not at\n"
         "all, and one summary line: name, min, max, mean, voids filled, voids left and\n"
         "the files used. Where files overlap the finer one wins; across files the\n"
         "models form one mosaic without steps. Small voids are filled from the heights\n"
         "around them; larger ones hold the no-data value and are counted in a warning.\n"
         "A file GDAL cannot read, or one without a coordinate system, is named in a\n"
         "warning and skipped. A tile no file covers is named and gets no file; the\n"
         "other tiles are still made, and the exit status is then 1.\n"
         "\n"
         "Arguments:\n"
         "  X Z             the numbers of a tile; give as many pairs as you like\n"
         "\n"
         "Options:\n"
         "  --dem PATH      an elevation file, or a folder searched recursively for them\n"
         "                  (repeatable)\n"
         "  --out DIR       the folder of the height files, made when missing\n"
         "  --cover         the arguments are GPX, KML, KMZ or GeoJSON files: every tile\n"
         "                  their lines and areas pass through (as the cover command),\n"
         "                  or OSM files whose railways the railway options of the\n"
         "                  cover command choose (--ref, --relation, ...)\n"
         "  --margin N      with --cover, add every tile within N tiles, 0 to " +
         std::to_string(tracks::kMaxMargin) +
         "\n"
         "  --world-dir DIR every tile with a world file in DIR (w-005560+014854.w)\n"
         "  --format F      tiff (default): float32 GeoTIFF on the tile's projection\n"
         "                  (+proj=igh +R=6370997), pixel centres on the samples, first\n"
         "                  row the north edge, no-data -32768;\n"
         "                  png: 16-bit grey, height = offset + scale * value, 65535 for\n"
         "                  no-data, with offset and scale in NAME.json beside it;\n"
         "                  raw: little-endian float32, rows north to south, no-data\n"
         "                  as for tiff, with NAME.json beside it\n"
         "  --height-scale S\n"
         "                  with png, S metres per step for every tile, so that\n"
         "                  neighbouring tiles match (default: each tile's own range)\n"
         "  --samples N     samples per side, " +
         Range(terrain::kMinSamples, terrain::kMaxSamples) + " (default " +
         std::to_string(terrain::kDefaultSamples) +
         ")\n"
         "  --spacing S     metres between samples (default " +
         std::to_string(static_cast<int>(terrain::kDefaultSpacing)) +
         ");\n"
         "                  N * S may not exceed 2048 + S\n"
         "  --resample R    nearest, bilinear (default) or cubic\n"
         "  --jobs N        tiles made at once (default: every core)\n"
         "  --json          one JSON object: tiles (x, z, name, file, error, min, max,\n"
         "                  mean, voids_filled, voids_left, files), written, warnings\n"
         "  --list-cells    make nothing; print the 1 x 1 degree cells the tiles touch,\n"
         "                  named as elevation files name them (N50E014), each that no\n"
         "                  elevation file given covers marked \"missing\"\n"
         "  --geojson OUT   with --list-cells: write the cells (name, covered) and the\n"
         "                  tiles' outlines (x, z, name) as GeoJSON polygons to OUT\n"
         "  -h, --help      show this help\n"
         "\n"
         "On a terminal a progress line shows the tiles done, the rate and the time left.\n"
         "\n"
         "Examples:\n"
         "  " +
         kProgram +
         " terrain -5560 14854 --dem ~/dem --out terrain\n"
         "  " +
         kProgram +
         " terrain --cover line.gpx --margin 1 --list-cells --dem ~/dem\n"
         "  " +
         kProgram +
         " terrain --world-dir route/world --dem ~/dem --out terrain \\\n"
         "      --format png --height-scale 0.05\n";
}

// Follows the build of the terrain text, with the same three ways to name tiles, but needs
// --source where terrain needs --dem. The fourth usage line, --list-layers, takes a server's
// address and no tiles. The options that both commands share are typed out in each text, so a
// change to --cover, --margin, --world-dir, --resample or --jobs has to be made in both.
std::string ImageryHelp() {
  // An image covers the tile from edge to edge, while terrain puts pixel centres on the samples:
  // at 4096 pixels a side, as in the last example, one pixel is 2048 / 4096 = 0.5 m wide. {-y}
  // numbers the rows from the south, so at zoom 3, with rows 0 to 7, row 2 from the north is row
  // 5. The image size limits, the default size and the highest zoom come from constants; the two
  // connections, three redirects and 2 GB of cache are plain text and have to be kept in step with
  // the code by hand.
  return "Usage: " + kProgram +
         " imagery X Z [X Z ...] --source SRC... --out DIR [OPTIONS]\n"
         "       " +
         kProgram +
         " imagery --cover FILE... [--margin N] --source SRC... --out DIR\n"
         "                 [OPTIONS]\n"
         "       " +
         kProgram +
         " imagery --world-dir DIR --source SRC... --out DIR [OPTIONS]\n"
         "       " +
         kProgram +
         " imagery --list-layers ADDRESS [--json]\n"
         "\n"
         "The picture of world tiles from your aerial photos and maps: one image per\n"
         "tile in DIR, named after it (w-005560+014854.png), covering the tile exactly:\n"
         "its outer pixel edges are the tile's edges, north up in the tile's own\n"
         "projection (+proj=igh +R=6370997), each pixel showing the sources at its\n"
         "latitude and longitude. PNG and JPEG come with a world file (.pgw, .jgw) and\n"
         "a .prj beside them, GeoTIFF holds its georeference, so GIS programs place\n"
         "them. Files (GeoTIFF, COG, JPEG 2000, MBTiles, GeoPackage and any other\n"
         "raster GDAL reads, in any coordinate system) form one mosaic, the finest file\n"
         "first; tile servers fill in where no file has pixels, in the order given.\n"
         "Where no source has pixels the image is transparent (JPEG: white). Each\n"
         "image is written complete or not at all, with one summary line: name,\n"
         "coverage, zoom of the tile servers, requests sent, answers from the cache and\n"
         "the sources used. A tile no source covers is named and gets no file; the\n"
         "other tiles are still made, and the exit status is then 1.\n"
         "\n"
         "Tile servers are asked politely: User-Agent Tilor/VERSION, at most two\n"
         "connections, a deadline and a size cap per answer, Retry-After honoured, at\n"
         "most three redirects and never from https to http. Every answer is kept in\n"
         "~/.cache/Tilor/imagery ($XDG_CACHE_HOME/Tilor/imagery), up to 2 GB, so a\n"
         "source tile is fetched once however many tiles need it. OpenStreetMap's own\n"
         "tile servers forbid downloading in bulk and are refused.\n"
         "\n"
         "Arguments:\n"
         "  X Z             the numbers of a tile; give as many pairs as you like\n"
         "\n"
         "Options:\n"
         "  --source SRC    an image file, a folder searched recursively for them, or a\n"
         "                  tile server's address with {z}, {x} and {y} ({-y} counts rows\n"
         "                  from the south), such as https://example.com/{z}/{x}/{y}.png,\n"
         "                  or a WMS or WMTS server's address with --layer (repeatable;\n"
         "                  a WMTS layer laid out as the web map's, EPSG:3857 in tiles\n"
         "                  of 256 pixels)\n"
         "  --layer NAME    the layer of the WMS and WMTS servers among the sources\n"
         "  --list-layers ADDRESS\n"
         "                  make nothing; print the layers of the WMS or WMTS server at\n"
         "                  ADDRESS,\n"
         "                  name and title separated by a tab\n"
         "  --out DIR       the folder of the images, made when missing\n"
         "  --cover         the arguments are GPX, KML, KMZ or GeoJSON files: every tile\n"
         "                  their lines and areas pass through (as the cover command),\n"
         "                  or OSM files whose railways the railway options of the\n"
         "                  cover command choose (--ref, --relation, ...)\n"
         "  --margin N      with --cover, add every tile within N tiles, 0 to " +
         std::to_string(tracks::kMaxMargin) +
         "\n"
         "  --world-dir DIR every tile with a world file in DIR (w-005560+014854.w)\n"
         "  --size PX       pixels a side, " +
         Range(services::kMinImageSize, services::kMaxImageSize) + " (default " +
         std::to_string(services::kDefaultImageSize) +
         ")\n"
         "  --format F      png (default, transparent where no source has pixels), jpeg\n"
         "                  (white there) or tiff (GeoTIFF, RGB or RGBA)\n"
         "  --zoom Z        the zoom level of tile and WMS servers, 0 to " +
         std::to_string(imagery::kMaxXyzZoom) +
         " (default: the coarsest\n"
         "                  whose pixels are no larger than the image's)\n"
         "  --resample R    nearest, bilinear (default) or cubic\n"
         "  --jobs N        tiles made at once (default: every core)\n"
         "  --json          one JSON object: tiles (x, z, name, file, error, coverage,\n"
         "                  zoom, requests, cached, sources), written, requests, cached,\n"
         "                  warnings\n"
         "  -h, --help      show this help\n"
         "\n"
         "On a terminal a progress line shows the tiles done, the rate and the time left.\n"
         "\n"
         "Examples:\n"
         "  " +
         kProgram +
         " imagery -5560 14854 --source ~/orthophotos --out imagery\n"
         "  " +
         kProgram +
         " imagery --cover line.gpx --margin 1 --source area.mbtiles --out imagery \\\n"
         "      --format jpeg --size 4096\n";
}

// The command described here comes before profile and cover in use: its listing prints the ID, ref
// and name of routes and lines, and those are the values that --relation, --ref and --name take in
// all three commands. That is why the three texts share one block of railway options.
std::string RailwaysHelp() {
  // "Options:\n" ends its literal so that the shared block can follow at once as the first
  // options; the command's own output options come after it. The outputs replace the listing and
  // do not add to it, which is why the usage line sets them apart with bars. Fields are separated
  // by tabs because names can hold blanks, so scripts should split on tabs.
  return "Usage: " + kProgram +
         " railways FILE [OPTIONS] [--gpx OUT | --kml OUT | --geojson OUT |\n"
         "       --gpkg OUT]\n"
         "\n"
         "The train routes (route=train and route=railway relations) and the railway\n"
         "lines of an OSM file, so that one can be chosen for profile and cover. A route:\n"
         "route ID, ref, name, length and the gaps its ways leave; a line: the ways that\n"
         "share a ref and name, joined where they share end nodes, with their length and\n"
         "the number of pieces they form. Fields are separated by tabs.\n"
         "\n"
         "Arguments:\n"
         "  FILE            OSM XML (.osm, .osm.bz2, .osm.gz), PBF (.osm.pbf) or the JSON\n"
         "                  of an Overpass query ending in \"out geom\"\n"
         "\n"
         "Options:\n" +
         RailwayOptionsHelp() +
         "  --gpx OUT       write the chosen lines (tracks) and the stations beside them\n"
         "                  (waypoints) to OUT instead of listing (OUT \"-\": standard output)\n"
         "  --kml OUT       the same as KML placemarks\n"
         "  --geojson OUT   the same as GeoJSON features, with the outlines of the tiles\n"
         "                  the lines cross (x, z, name)\n"
         "  --gpkg OUT      the same as a GeoPackage: layers lines, stations, tiles\n"
         "  -h, --help      show this help\n"
         "\n"
         "Examples:\n"
         "  " +
         kProgram + " railways extract.osm.pbf --kind rail,narrow_gauge\n" + "  " + kProgram +
         " railways extract.osm.pbf --relation 123456 --gpx route.gpx\n";
}

// Describes a command that works on a single railway: where the options leave several lines, the
// longest is taken, so the railway options serve here to narrow the choice and not to collect.
// Without --dem there are no heights, and so no gradients either.
std::string ProfileHelp() {
  // The figures in this text, such as the 50 m curve base, the 5 km limit for "straight", the step
  // of 1 to 10000 m and the gradient base of 100 m, are typed by hand and do not follow any
  // constant. The gradient is in per mille over that base: a rise of 0.5 m over 100 m is 5 per
  // mille. --dem stands outside the shared block because railways and cover do not list it.
  return "Usage: " + kProgram +
         " profile FILE [OPTIONS] [--dem PATH]... [--csv | --json | --gpx OUT |\n"
         "       --kml OUT | --geojson OUT | --svg OUT | --png OUT]\n"
         "\n"
         "The figures along one railway of an OSM file, every --step metres: chainage\n"
         "(km), latitude and longitude, world tile, curve radius (m, over a base of 50 m,\n"
         "smoothed; \"straight\" beyond 5 km), with --dem the height and gradient, and\n"
         "the stations beside the line with their chainage and tile. Where the options\n"
         "leave several lines, the longest is shown.\n"
         "\n"
         "Arguments:\n"
         "  FILE            OSM XML, PBF or Overpass JSON, as for railways\n"
         "\n"
         "Options:\n" +
         RailwayOptionsHelp() +
         "  --dem PATH      elevation files (a file, or a folder searched recursively;\n"
         "                  repeatable): the height of every point and the gradient in\n"
         "                  per mille; on bridges and in tunnels the track runs straight\n"
         "                  between the ground at their ends\n"
         "  --step M        metres between points, 1 to 10000 (default 25)\n"
         "  --grade-base M  metres over which a gradient is measured (default 100)\n"
         "  --csv           comma-separated values, one row per point\n"
         "  --json          one JSON object: points, stations and gaps\n"
         "  --gpx OUT       write the railway (a track) and its stations (waypoints named\n"
         "                  with their chainage, \"Alpha (km 1.000)\") to OUT instead\n"
         "  --kml OUT       the same as KML placemarks\n"
         "  --geojson OUT   the same as GeoJSON features, the stations with \"chainage\"\n"
         "                  in metres, and the outlines of the tiles the railway crosses\n"
         "  --svg OUT       draw the profile to OUT (SVG): height and gradient (‰) against\n"
         "                  chainage, tunnels, bridges, stations and tile boundaries\n"
         "  --png OUT       the same drawing as PNG, at twice its size (A4 width at\n"
         "                  300 dpi)\n"
         "  -h, --help      show this help\n"
         "\n"
         "Example:\n"
         "  " +
         kProgram + " profile extract.osm.pbf --ref 010 --dem ~/dem --csv\n";
}

// The one source of the railway options for CoverHelp, RailwaysHelp and ProfileHelp, so an option
// added here shows up in all three. It is a fragment, with no heading and no usage line: callers
// put it straight after a line break, and its own last line break lets the next option follow.
std::string RailwayOptionsHelp() {
  // The default kind, rail, is the one that the cover text names again for OSM files, so the two
  // must change together. A ref may hold several values parted by semicolons: with --ref 010, a
  // way whose ref is "010;011" matches. The box is given south first, so 50.0,14.3,50.1,14.5 means
  // latitudes 50.0 to 50.1 and longitudes 14.3 to 14.5; GeoJSON's own boxes start with the west
  // instead.
  return "  --kind LIST     railway=* kinds, comma-separated (default rail): rail,\n"
         "                  narrow_gauge, light_rail, subway, tram, ...\n"
         "  --with-sidings  keep sidings, yards, spurs and crossovers (service=*) and\n"
         "                  industrial, military and test lines (usage=*)\n"
         "  --relation ID   the train route relation ID, its ways in the relation's order\n"
         "  --ref TEXT      routes or ways whose ref is TEXT (or one of its ';' refs)\n"
         "  --name TEXT     routes or ways whose name holds TEXT\n"
         "  --bbox S,W,N,E  only ways with a point in this box (degrees)\n"
         "  --one-track     of two parallel tracks, keep only the longer\n";
}

}  // namespace tilor::cli
