#include "map/line_loading.h"

#include "i18n/track_messages.h"
#include "tracks/cancellable_sink.h"
#include "tracks/track_file.h"
#include "tracks/track_read_error.h"

namespace tilor::map {

std::string FailureMessage(const LoadedLine& line) {
  if (line.readError) return i18n::TrackReadMessage(*line.readError);
  return line.error;
}

std::shared_ptr<LoadedLine> LoadLine(const std::string& path, const std::atomic<bool>& cancel) {
  auto line = std::make_shared<LoadedLine>();
  tracks::ShapeFanOut both(line->coverage, line->shapes);
  tracks::CancellableSink sink(both, cancel);
  try {
    tracks::ReadTrackFile(path, sink);
  } catch (const tracks::ReadCancelled&) {
    line->outcome = LoadedLine::Outcome::kCancelled;
  } catch (const tracks::TrackReadError& error) {
    line->outcome = LoadedLine::Outcome::kFailed;
    line->readError = error;
  } catch (const tracks::TooManyTilesError& error) {
    line->outcome = LoadedLine::Outcome::kFailed;
    line->error = path + ": " + error.what();
  }
  if (cancel.load()) line->outcome = LoadedLine::Outcome::kCancelled;
  return line;
}

}  // namespace tilor::map
