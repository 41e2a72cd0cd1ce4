/*
 * Turns a reader's error into a message in the current language: the error's id picks a row of a
 * table, Current gives its wording and the error's values fill the placeholders. The longer
 * messages wrap the shorter ones, adding first the line, then the file.
 */
#include "i18n/track_messages.h"

#include <span>

#include "i18n/file_messages.h"
#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

// The text of `problem` in `texts`, the readers' table of their enum.
template <typename Problem>
const ResourceString& PatternOf(std::span<const ResourceString* const> texts, Problem problem) {
  // The enum's value is the row number, so the table must keep the enum's order, counted from 0.
  const auto index = static_cast<size_t>(problem);
  // Every problem has its row; a value beyond them is no problem the readers raise.
  return *texts[index < texts.size() ? index : 0];
}

}  // namespace

std::string TrackProblemMessage(const tracks::TrackReadError& error) {
  return tracks::FillPlaceholders(Current(PatternOf(kTrackProblemStrings, error.id())),
                                  error.values());
}

std::string OsmProblemMessage(const osm::OsmReadError& error) {
  return tracks::FillPlaceholders(Current(PatternOf(kOsmProblemStrings, error.id())),
                                  error.values());
}

std::string TrackProblemAtLine(const tracks::TrackReadError& error) {
  if (error.line() == 0) return TrackProblemMessage(error);
  return tracks::FillPlaceholders(Current(rsTrkLine), {std::to_string(error.line())}) + ": " +
         TrackProblemMessage(error);
}

std::string TrackReadMessage(const tracks::TrackReadError& error) {
  return error.file() + ": " + TrackProblemAtLine(error);
}

std::string OsmReadMessage(const osm::OsmReadError& error) {
  return error.file() + ": " + OsmProblemMessage(error);
}

std::string UnreadableFileMessage(const tracks::TrackReadError& error) {
  return FileReadMessage(error.file(), TrackProblemAtLine(error));
}

std::string UnreadableFileMessage(const osm::OsmReadError& error) {
  // An OSM problem goes in without a line.
  return FileReadMessage(error.file(), OsmProblemMessage(error));
}

}  // namespace tilor::i18n
