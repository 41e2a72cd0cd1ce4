#include "i18n/track_messages.h"

#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

const ResourceString& PatternOf(tracks::TrackProblem problem) {
  const auto index = static_cast<size_t>(problem);
  // Every problem has its row; a value beyond them is no problem the readers raise.
  return kTrackProblemStrings[index < kTrackProblemStrings.size() ? index : 0];
}

}  // namespace

std::string TrackProblemMessage(const tracks::TrackReadError& error) {
  return tracks::FillPlaceholders(Current(PatternOf(error.id())), error.values());
}

std::string TrackProblemAtLine(const tracks::TrackReadError& error) {
  if (error.line() == 0) return TrackProblemMessage(error);
  return tracks::FillPlaceholders(Current(rsTrkLine), {std::to_string(error.line())}) + ": " +
         TrackProblemMessage(error);
}

std::string TrackReadMessage(const tracks::TrackReadError& error) {
  return error.file() + ": " + TrackProblemAtLine(error);
}

}  // namespace tilor::i18n
