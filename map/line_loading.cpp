/*
 * Reads a line file in one pass that feeds both the tile coverage and the shapes, then derives the
 * drawing, length, point count and bounding box from the shapes. Read errors, too many tiles and
 * cancelling end up in the outcome of the returned line, and the derived figures are filled in
 * only for kRead.
 */
#include "map/line_loading.h"

#include <algorithm>

#include "geodesy/lat_lon_limits.h"
#include "i18n/track_messages.h"
#include "map/ruler.h"
#include "tracks/cancellable_sink.h"
#include "tracks/track_file.h"
#include "tracks/track_read_error.h"

namespace tilor::map {

// A read error is kept as an object and put into words only here, so the text follows the language
// at the time of the call.
std::string FailureMessage(const LoadedLine& line) {
  if (line.readError) return i18n::TrackReadMessage(*line.readError);
  return line.error;
}

namespace {

geodesy::LatLon ToLatLon(const geodesy::LatLon& point) {
  return {point.lat, point.lon};
}

void PrepareDrawing(LoadedLine& line) {
  auto drawing = std::make_shared<LineDrawing>();
  // The box starts inside out, each corner at the opposite limit, so that the first point sets
  // both corners.
  geodesy::LatLon southWest{geodesy::kMaxLatitude, geodesy::kMaxLongitude};
  geodesy::LatLon northEast{-geodesy::kMaxLatitude, -geodesy::kMaxLongitude};
  bool any = false;
  for (const tracks::Shape& shape : line.shapes.Shapes()) {
    for (const std::vector<geodesy::LatLon>& part : shape.parts) {
      drawing->AddLine(part, ToLatLon, shape.isArea);
      line.lengthMetres += LineLength(part, ToLatLon);
      // A ring's closing leg, from its last point back to its first, is added here; a single point
      // has none.
      if (shape.isArea && part.size() > 1) {
        line.lengthMetres += LegLength(ToLatLon(part.back()), ToLatLon(part.front()));
      }
      line.pointCount += part.size();
      for (const geodesy::LatLon& point : part) {
        southWest = {std::min(southWest.lat, point.lat), std::min(southWest.lon, point.lon)};
        northEast = {std::max(northEast.lat, point.lat), std::max(northEast.lon, point.lon)};
        any = true;
      }
    }
  }
  // Finished before it is stored, because the line holds the drawing as const.
  drawing->Finish();
  line.drawing = std::move(drawing);
  if (any) line.southWestNorthEast = std::pair{southWest, northEast};
}

}  // namespace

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
  // Cancelling wins over the other outcomes: the flag may be set after the last shape was read, or
  // while a failure was on its way.
  if (cancel.load()) line->outcome = LoadedLine::Outcome::kCancelled;
  if (line->outcome == LoadedLine::Outcome::kRead) PrepareDrawing(*line);
  return line;
}

}  // namespace tilor::map
