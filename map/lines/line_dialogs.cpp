/*
 * Asks in a modal dialog which railway to open: cancelling returns false and leaves `chosen`
 * untouched, accepting copies the dialog's choice into it.
 */
#include "map/lines/line_dialogs.h"

#include "map/lines/railway_choice_dialog.h"

namespace tilor::map {

bool QtLineDialogs::ChooseRailway(const QString& fileName,
                                  const std::vector<osm::RailwayEntry>& entries,
                                  std::optional<size_t>& chosen) {
  RailwayChoiceDialog dialog(fileName, entries, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = dialog.Chosen();
  return true;
}

}  // namespace tilor::map
