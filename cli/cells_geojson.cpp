/*
 * Copies the cells into GeoJSON content, has the tile file service write them with the tiles, and
 * turns the outcome into an exit status. A failure on a named file is reported here, but one on
 * standard output is thrown on to RunCli, which reports all such failures alike.
 */
#include "cli/cells_geojson.h"

#include <ostream>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/standard_output.h"
#include "i18n/file_messages.h"
#include "services/tile_files.h"

namespace tilor::cli {

int WriteCellsGeoJson(const std::vector<services::ElevationCell>& cells,
                      const std::vector<geodesy::TileNumbers>& tiles, const std::string& path,
                      std::ostream& out, std::ostream& err) {
  exports::GeoJsonContent content;
  content.name = exports::kCellsLayer;
  for (const services::ElevationCell& cell : cells) {
    content.cells.push_back({cell.name, cell.covered, cell.south, cell.west});
  }
  // The summary uses the writer's own count of tiles, not the size of the list passed in.
  std::size_t written = 0;
  try {
    written =
        services::WriteTilesGeoJsonFile(content, tiles, services::FileTarget::Argument(path, out));
  } catch (const services::FileCreateError& error) {
    if (error.path() == services::kStandardOutputName) {
      throw StandardOutputError(error.systemError());
    }
    CommandError(err, "terrain") << i18n::FileCreateMessage(error.path(), error.systemError(),
                                                            error.refusal())
                                 << '\n';
    return kExitRefused;
  }
  // Here `out` holds the GeoJSON itself, and a summary line after it would spoil the document.
  if (path == services::kStandardOutputName) return kExitSuccess;
  out << "Wrote " << cells.size() << (cells.size() == 1 ? " cell" : " cells") << " and " << written
      << (written == 1 ? " tile" : " tiles") << " to " << path << '\n';
  return kExitSuccess;
}

}  // namespace tilor::cli
