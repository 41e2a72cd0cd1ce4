/*
 * Runs each dialog modally, seeded from the caller's variables. Answers are copied back only after
 * acceptance, so a cancelled dialog leaves those variables as they were.
 */
#include "map/terrain/terrain_dialogs.h"

#include "map/terrain/elevation_dialog.h"
#include "map/terrain/terrain_save_dialog.h"

namespace tilor::map {

bool QtTerrainDialogs::ChooseElevationPaths(QStringList& paths) {
  ElevationDialog dialog(paths, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  paths = dialog.Paths();
  return true;
}

bool QtTerrainDialogs::ChooseTerrainOutput(QString& folder, terrain::TerrainFormat& format,
                                           const std::vector<TerrainSaveChoice>& choices,
                                           size_t& chosen) {
  // The choices are passed on in the caller's order, so the index returned in chosen fits the
  // caller's own list.
  TerrainSaveDialog dialog(folder, format, choices, chosen, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  folder = dialog.Folder();
  format = dialog.Format();
  chosen = dialog.Chosen();
  return true;
}

}  // namespace tilor::map
