/*
 * Turns a path into a LoadedLine, recording the failures ReadInto catches as an outcome in it.
 * LoadLine sends an OSM file to LoadRailwayFile, which fills only the railway data and its
 * listing; an entry picked from that listing then goes to LoadRailway, which produces shapes as a
 * track file does. Both routes pass through ReadInto, which feeds shapes and coverage in one pass,
 * and PrepareDrawing runs only after a complete read. The caller's cancel flag is watched
 * throughout and checked once more when reading ends.
 */
#include "map/lines/line_loading.h"

#include <algorithm>

#include "geodesy/lat_lon_limits.h"
#include "geodesy/local_plane.h"
#include "i18n/track_messages.h"
#include "i18n/translatable_texts.h"
#include "map/lines/ruler.h"
#include "osm/railway_file.h"
#include "osm/railway_selection.h"
#include "tracks/cancellable_sink.h"
#include "tracks/track_file.h"
#include "tracks/track_read_error.h"

namespace tilor::map {

std::string FailureMessage(const LoadedLine& line) {
  if (line.readError) return i18n::TrackReadMessage(*line.readError);
  if (line.noRailway) return line.error + ": " + i18n::Current(i18n::rsNoRailway);
  return line.error;
}

namespace {

geodesy::LatLon ToLatLon(const geodesy::LatLon& point) {
  return {point.lat, point.lon};
}

// Builds the drawing, length, point count and box in one walk over the shapes. The box starts
// inside out, its south-west corner at the greatest latitude and longitude and its north-east at
// the smallest, so the first point sets both: points 50,14 and 49,15 give 49,14 to 50,15.
void PrepareDrawing(LoadedLine& line) {
  auto drawing = std::make_shared<LineDrawing>();
  geodesy::LatLon southWest{geodesy::kMaxLatitude, geodesy::kMaxLongitude};
  geodesy::LatLon northEast{-geodesy::kMaxLatitude, -geodesy::kMaxLongitude};
  bool any = false;
  for (const tracks::Shape& shape : line.shapes.Shapes()) {
    for (const std::vector<geodesy::LatLon>& part : shape.parts) {
      drawing->AddLine(part, ToLatLon, shape.isArea);
      line.lengthMetres += LineLength(part, ToLatLon);
      // A ring's length includes the side from its last point back to the first: for three points
      // LineLength gives two sides and this adds the third. A single point has no side to add.
      if (shape.isArea && part.size() > 1) {
        line.lengthMetres +=
            geodesy::SurfaceDistance(ToLatLon(part.back()), ToLatLon(part.front()));
      }
      line.pointCount += part.size();
      for (const geodesy::LatLon& point : part) {
        southWest = {std::min(southWest.lat, point.lat), std::min(southWest.lon, point.lon)};
        northEast = {std::max(northEast.lat, point.lat), std::max(northEast.lon, point.lon)};
        any = true;
      }
    }
  }
  drawing->Finish();
  line.drawing = std::move(drawing);
  // Without points the corners are still inside out, so the box stays empty.
  if (any) line.southWestNorthEast = std::pair{southWest, northEast};
}

// Runs `read` into the line's shapes and coverage, the outcome set by what
// it throws.
template <typename Read>
void ReadInto(LoadedLine& line, const std::string& name, const std::atomic<bool>& cancel,
              Read read) {
  tracks::ShapeFanOut both(line.coverage, line.shapes);
  tracks::CancellableSink sink(both, cancel);
  try {
    read(sink);
  } catch (const tracks::ReadCancelled&) {
    line.outcome = LoadedLine::Outcome::kCancelled;
  } catch (const tracks::TrackReadError& error) {
    line.outcome = LoadedLine::Outcome::kFailed;
    line.readError = error;
  } catch (const tracks::TooManyTilesError& error) {
    line.outcome = LoadedLine::Outcome::kFailed;
    line.error = name + ": " + error.what();
  }
  // A flag set too late to interrupt the read, or alongside a failure, still counts as cancelled,
  // so this overrides the outcome set above.
  if (cancel.load()) line.outcome = LoadedLine::Outcome::kCancelled;
}

// The railways of an OSM file and their listing.
std::shared_ptr<LoadedLine> LoadRailwayFile(const std::string& path,
                                            const std::atomic<bool>& cancel) {
  auto line = std::make_shared<LoadedLine>();
  line->outcome = LoadedLine::Outcome::kChooseRailway;
  ReadInto(*line, path, cancel, [&](tracks::ShapeSink&) {
    auto data = std::make_shared<osm::RailwayData>(
        osm::ReadRailwayFile(path, osm::RailwayFilter(osm::RailwayChoice{}), {}, &cancel));
    line->railwayEntries = osm::ListRailways(*data, {});
    line->railways = std::move(data);
  });
  // Tested only while the outcome is unchanged, so that a cancelled or failed read, whose listing
  // is empty too, isn't reported as a file without railways.
  if (line->outcome == LoadedLine::Outcome::kChooseRailway && line->railwayEntries.empty()) {
    line->outcome = LoadedLine::Outcome::kFailed;
    line->noRailway = true;
    line->error = path;
  }
  return line;
}

constexpr char kAllRailways[] = "all";

// "relation 12", or "ways 010 Praha - Brno" for joined ways.
std::string ChoiceOf(const osm::RailwayEntry& entry) {
  return entry.relation != 0 ? "relation " + std::to_string(entry.relation)
                             : "ways " + osm::RailwayTitle(entry.ref, entry.name);
}

}  // namespace

// The outer optional tells whether the choice matched, the inner one which entry it was: "all"
// gives a filled outer with an empty inner, so callers must test the outer first. When joined ways
// share a title, the first entry wins.
std::optional<std::optional<osm::RailwayEntry>> EntryOfChoice(
    const std::vector<osm::RailwayEntry>& entries, const std::string& choice) {
  if (choice == kAllRailways) return std::optional<osm::RailwayEntry>();
  for (const osm::RailwayEntry& entry : entries) {
    if (ChoiceOf(entry) == choice) return std::optional(entry);
  }
  return std::nullopt;
}

std::shared_ptr<LoadedLine> LoadRailway(const osm::RailwayData& railways,
                                        const std::optional<osm::RailwayEntry>& entry,
                                        const std::atomic<bool>& cancel) {
  auto line = std::make_shared<LoadedLine>();
  if (entry) line->name = osm::RailwayTitle(entry->ref, entry->name);
  line->railwayChoice = entry ? ChoiceOf(*entry) : kAllRailways;
  ReadInto(*line, line->name, cancel, [&](tracks::ShapeSink& sink) {
    const std::vector<osm::RailLine> lines =
        entry ? osm::LinesOfEntry(railways, *entry) : osm::SelectLines(railways, {});
    for (const osm::RailLine& rail : lines) {
      sink.BeginLine();
      for (const geodesy::LatLon& point : rail.points) sink.AddPoint(point);
      sink.EndShape();
      // A line longer than kLongestRailway is still drawn and kept, but with an empty profile and
      // so without stations.
      line->railway.push_back({rail, rail.length > osm::kLongestRailway
                                         ? osm::RailProfile{}
                                         : osm::ComputeProfile(rail, railways.stations, nullptr,
                                                               osm::ProfileOptions{})});
    }
  });
  if (line->outcome == LoadedLine::Outcome::kRead) PrepareDrawing(*line);
  return line;
}

std::shared_ptr<LoadedLine> LoadLine(const std::string& path, const std::atomic<bool>& cancel) {
  if (osm::IsOsmFile(path)) return LoadRailwayFile(path, cancel);
  auto line = std::make_shared<LoadedLine>();
  ReadInto(*line, path, cancel,
           [&](tracks::ShapeSink& sink) { tracks::ReadTrackFile(path, sink); });
  if (line->outcome == LoadedLine::Outcome::kRead) PrepareDrawing(*line);
  line->name = line->shapes.Name();
  return line;
}

}  // namespace tilor::map
