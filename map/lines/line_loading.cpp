#include "map/lines/line_loading.h"

#include <algorithm>

#include "geodesy/lat_lon_limits.h"
#include "geodesy/local_plane.h"
#include "i18n/track_messages.h"
#include "i18n/translatable_texts.h"
#include "map/lines/ruler.h"
#include "osm/railway_file.h"
#include "osm/railway_selection.h"
#include "services/line_tiles.h"

namespace tilor::map {

std::string FailureMessage(const LoadedLine& line) {
  if (line.readError) return i18n::TrackReadMessage(*line.readError);
  if (line.osmReadError) return i18n::OsmReadMessage(*line.osmReadError);
  if (line.noRailway) return line.error + ": " + i18n::Current(i18n::rsNoRailway);
  return line.error;
}

namespace {

geodesy::LatLon ToLatLon(const geodesy::LatLon& point) {
  return {point.lat, point.lon};
}

void PrepareDrawing(LoadedLine& line) {
  auto drawing = std::make_shared<LineDrawing>();
  geodesy::LatLon southWest{geodesy::kMaxLatitude, geodesy::kMaxLongitude};
  geodesy::LatLon northEast{-geodesy::kMaxLatitude, -geodesy::kMaxLongitude};
  bool any = false;
  for (const tracks::Shape& shape : line.shapes.Shapes()) {
    for (const std::vector<geodesy::LatLon>& part : shape.parts) {
      drawing->AddLine(part, ToLatLon, shape.isArea);
      line.lengthMetres += LineLength(part, ToLatLon);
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
  if (any) line.southWestNorthEast = std::pair{southWest, northEast};
}

// What the service read, as the line's shapes, coverage and outcome; `name`
// names the line in a failure of its own.
void TakeLineTiles(LoadedLine& line, services::LineTiles&& tiles, const std::string& name) {
  switch (tiles.outcome) {
    case services::LineTiles::Outcome::kRead:
      break;
    case services::LineTiles::Outcome::kCancelled:
      line.outcome = LoadedLine::Outcome::kCancelled;
      break;
    case services::LineTiles::Outcome::kFailed:
      line.outcome = LoadedLine::Outcome::kFailed;
      if (tiles.problem) {
        line.readError = std::move(tiles.problem->readError);
        line.osmReadError = std::move(tiles.problem->osmReadError);
        if (tiles.problem->kind == services::LineFileProblem::Kind::kTooManyTiles) {
          line.error = name + ": " + tracks::TooManyTilesError().what();
        }
      }
      break;
  }
  line.shapes = std::move(tiles.shapes);
  line.coverage = std::move(tiles.coverage);
}

// The railways of an OSM file and their listing.
std::shared_ptr<LoadedLine> LoadRailwayFile(const std::string& path,
                                            const std::atomic<bool>& cancel) {
  auto line = std::make_shared<LoadedLine>();
  line->outcome = LoadedLine::Outcome::kChooseRailway;
  services::RailwayFileRead read = services::ReadRailways(path, osm::RailwayChoice{}, {}, &cancel);
  if (read.data) {
    auto data = std::make_shared<const osm::RailwayData>(std::move(*read.data));
    line->railwayEntries = osm::ListRailways(*data, {});
    line->railways = std::move(data);
  } else if (read.outcome == services::LineTiles::Outcome::kCancelled) {
    line->outcome = LoadedLine::Outcome::kCancelled;
  } else {
    line->outcome = LoadedLine::Outcome::kFailed;
    if (read.problem) line->osmReadError = std::move(read.problem->osmReadError);
  }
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
  services::LineTiles tiles = services::RailLineTiles(
      entry ? osm::LinesOfEntry(railways, *entry) : osm::SelectLines(railways, {}), &cancel);
  for (osm::RailLine& rail : tiles.railLines) {
    osm::RailProfile profile =
        rail.length > osm::kLongestRailway
            ? osm::RailProfile{}
            : osm::ComputeProfile(rail, railways.stations, nullptr, osm::ProfileOptions{});
    line->railway.push_back({std::move(rail), std::move(profile)});
  }
  TakeLineTiles(*line, std::move(tiles), line->name);
  if (line->outcome == LoadedLine::Outcome::kRead) PrepareDrawing(*line);
  return line;
}

std::shared_ptr<LoadedLine> LoadLine(const std::string& path, const std::atomic<bool>& cancel) {
  if (osm::IsOsmFile(path)) return LoadRailwayFile(path, cancel);
  auto line = std::make_shared<LoadedLine>();
  services::LineFilesRequest request;
  request.files = {path};
  request.keepShapes = true;
  TakeLineTiles(*line, services::ReadLineFiles(request, {}, &cancel), path);
  if (line->outcome == LoadedLine::Outcome::kRead) PrepareDrawing(*line);
  line->name = line->shapes.Name();
  return line;
}

}  // namespace tilor::map
