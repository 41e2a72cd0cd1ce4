/*
 * Puts the outcome of three start-up steps into messages on the error stream and, for two of them,
 * an answer whether to go on. GatherSelectedTiles fills the selection and the warnings, so it has
 * to run before the other functions have anything to work on.
 */
#include "cli/tile_command_start.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/cli.h"
#include "i18n/file_messages.h"

namespace tilor::cli {

bool GatherSelectedTiles(TileSelection& selection, std::vector<std::string>& warnings,
                         std::ostream& err) {
  if (const std::optional<std::string> failure = GatherTiles(selection, warnings)) {
    err << *failure << '\n';
    return false;
  }
  return true;
}

void PrintWarnings(const std::vector<std::string>& warnings, bool json, std::ostream& err) {
  if (json) return;
  for (const std::string& warning : warnings) err << kWarningPrefix << warning << '\n';
}

bool PrepareTileOutput(const std::vector<geodesy::TileNumbers>& tiles, const std::string& folder,
                       std::ostream& err) {
  if (tiles.empty()) {
    err << "No tiles to make: the tiles given are none.\n";
    return false;
  }
  std::error_code error;
  // A file by the folder's name is no folder that does not exist.
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  // A status that cannot be read counts as not existing, so such a folder goes on to
  // create_directories, which sets an error of its own.
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    err << i18n::FileCreateMessage(folder, 0, exports::FileRefusal::kNotFolder) << '\n';
    return false;
  }
  std::filesystem::create_directories(folder, error);
  // The return value cannot tell failure here: create_directories also returns false for a folder
  // that already exists.
  if (error) {
    err << i18n::FileCreateMessage(folder, error.value()) << '\n';
    return false;
  }
  return true;
}

}  // namespace tilor::cli
