/*
 * Feeds the lines and areas of track files and the chosen railways of OSM files through one sink
 * into a shared tile coverage and, when asked, a collection of shapes. The parsers and sinks
 * report trouble by throwing; Run turns the exceptions it knows into an outcome and a problem, so
 * later steps go ahead only while the outcome is still kRead. An OSM file is first read whole,
 * then its lines are chosen, and only then do they reach the sink, while a track file streams
 * straight into it. Tiles for a margin are worked out last, once every file has added its lines.
 */
#include "services/line_tiles.h"

#include <utility>

#include "osm/railway_file.h"
#include "tracks/cancellable_sink.h"
#include "tracks/track_file.h"

namespace tilor::services {
namespace {

using Kind = LineFileProblem::Kind;

// What a flag that is never set stands for when no cancel flag is given.
const std::atomic<bool> kNeverCancelled{false};

// The file name stays empty here; callers that know the file fill it in afterwards.
LineFileProblem ProblemOf(Kind kind) {
  LineFileProblem problem;
  problem.kind = kind;
  return problem;
}

// Each line (a railway line, a named line) as one line of the sink.
template <typename Line>
void AddLines(const std::vector<Line>& lines, tracks::ShapeSink& sink) {
  for (const Line& line : lines) {
    sink.BeginLine();
    for (const geodesy::LatLon& point : line.points) sink.AddPoint(point);
    sink.EndShape();
  }
}

// Runs `read`, and the outcome and problem of `tiles` (a LineTiles or a
// RailwayFileRead) by what it throws; true when it ran to its end.
template <typename Result, typename Read>
bool Run(Result& tiles, const std::atomic<bool>& cancel, Read read) {
  // Only these four exception types become outcomes; anything else passes through to the caller.
  try {
    read();
  } catch (const tracks::ReadCancelled&) {
    tiles.outcome = LineTiles::Outcome::kCancelled;
  } catch (const tracks::TrackReadError& error) {
    tiles.outcome = LineTiles::Outcome::kFailed;
    tiles.problem = ProblemOf(Kind::kUnreadable);
    tiles.problem->readError = error;
  } catch (const osm::OsmReadError& error) {
    tiles.outcome = LineTiles::Outcome::kFailed;
    tiles.problem = ProblemOf(Kind::kUnreadable);
    tiles.problem->osmReadError = error;
  } catch (const tracks::TooManyTilesError&) {
    tiles.outcome = LineTiles::Outcome::kFailed;
    tiles.problem = ProblemOf(Kind::kTooManyTiles);
  }
  // Checked after the catches, so a set flag wins even over a finished read or a failure; a
  // problem already stored stays beside kCancelled.
  if (cancel.load()) tiles.outcome = LineTiles::Outcome::kCancelled;
  // Nothing here sets kRead again, so a result that had already failed gives false even when this
  // `read` succeeds.
  return tiles.outcome == LineTiles::Outcome::kRead;
}

// Adds the railways of the OSM file request.files[index] that the request
// chooses to `sink`; false with the outcome and problem of `tiles` set when
// they stop the reading.
bool AddRailways(const LineFilesRequest& request, std::size_t index,
                 const LineFilesProgress& progress, const std::atomic<bool>* cancel,
                 LineTiles& tiles, tracks::ShapeSink& sink) {
  osm::ReadProgress fileProgress;
  // Wrapped only when there is a listener: calling an empty std::function would throw.
  if (progress) {
    fileProgress = [&](uint64_t done, uint64_t total) { progress(index, done, total); };
  }
  RailwayFileRead read =
      ReadRailways(request.files[index], request.railway.choice, fileProgress, cancel);
  if (read.warning) tiles.warnings.push_back(*read.warning);
  if (read.outcome != LineTiles::Outcome::kRead) {
    tiles.outcome = read.outcome;
    tiles.problem = std::move(read.problem);
    return false;
  }
  ChosenRailLines chosen = ChooseRailLines(*read.data, request.railway.selection);
  if (chosen.problem) {
    tiles.outcome = LineTiles::Outcome::kFailed;
    tiles.problem = std::move(chosen.problem);
    return false;
  }
  const std::atomic<bool>& flag = cancel != nullptr ? *cancel : kNeverCancelled;
  // The sink can still stop the work here, by cancellation or too many tiles, after the file
  // itself was read well.
  if (!Run(tiles, flag, [&] { AddLines(chosen.lines, sink); })) return false;
  // Moved out only after AddLines has read their points.
  if (request.keepShapes) {
    for (osm::RailLine& line : chosen.lines) tiles.railLines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

ChosenRailLines ChooseRailLines(const osm::RailwayData& data,
                                const osm::RailwaySelection& selection) {
  ChosenRailLines chosen;
  try {
    chosen.lines = osm::SelectLines(data, selection);
  } catch (const osm::SelectionError& error) {
    chosen.problem = ProblemOf(Kind::kNoSuchRailway);
    chosen.problem->detail = error.what();
    return chosen;
  }
  if (chosen.lines.empty()) {
    chosen.problem = ProblemOf(Kind::kNoRailway);
    return chosen;
  }
  for (const osm::RailLine& line : chosen.lines) {
    // A length equal to the limit passes; a single longer line refuses the whole selection,
    // including the lines before it.
    if (line.length <= osm::kLongestRailway) continue;
    chosen.problem = ProblemOf(Kind::kRailwayTooLong);
    // Named and measured; its points are of no further use.
    chosen.problem->railway.relation = line.relation;
    chosen.problem->railway.ref = line.ref;
    chosen.problem->railway.name = line.name;
    chosen.problem->railway.length = line.length;
    chosen.lines.clear();
    return chosen;
  }
  return chosen;
}

LineTiles ReadLineFiles(const LineFilesRequest& request, const LineFilesProgress& progress,
                        const std::atomic<bool>* cancel) {
  LineTiles tiles;
  const std::atomic<bool>& flag = cancel != nullptr ? *cancel : kNeverCancelled;
  tracks::ShapeFanOut both(tiles.coverage, tiles.shapes);
  // The cast gives both branches one type, so the choice is a reference to an existing sink and
  // not a copy. Without keepShapes, `shapes` stays empty.
  tracks::CancellableSink sink(
      request.keepShapes ? static_cast<tracks::ShapeSink&>(both) : tiles.coverage, flag);
  for (std::size_t index = 0; index < request.files.size(); ++index) {
    const std::string& file = request.files[index];
    const bool osmFile = osm::IsOsmFile(file);
    if (osmFile) {
      AddRailways(request, index, progress, cancel, tiles, sink);
    } else {
      Run(tiles, flag, [&] {
        if (request.standardInput != nullptr && file == request.standardInputFile) {
          tracks::ReadTrackStream(*request.standardInput, request.standardInputName, sink);
        } else {
          tracks::ReadTrackFile(file, sink);
        }
      });
    }
    // Problems from Run and ChooseRailLines arrive without a file, so it is named here for both
    // kinds of file.
    if (tiles.problem) {
      tiles.problem->file = file;
      tiles.problem->osmFile = osmFile;
    }
    // Coverage is not rolled back: if the second of three files fails, the third is not opened,
    // `tiles` stays empty, and the coverage keeps the first file's lines and whatever the second
    // had delivered.
    if (tiles.outcome != LineTiles::Outcome::kRead) return tiles;
  }
  if (request.margin) {
    // Run is needed again because widening by the margin can itself exceed the tile limit; such a
    // problem names no file, as it belongs to them all.
    Run(tiles, flag, [&] { tiles.tiles = tiles.coverage.Result(*request.margin); });
  }
  return tiles;
}

RailwayFileRead ReadRailways(const std::string& path, const osm::RailwayChoice& choice,
                             const osm::ReadProgress& progress, const std::atomic<bool>* cancel) {
  RailwayFileRead read;
  const std::atomic<bool>& flag = cancel != nullptr ? *cancel : kNeverCancelled;
  Run(read, flag, [&] {
    read.data = osm::ReadRailwayFile(path, osm::RailwayFilter(choice), progress, cancel);
  });
  if (read.problem) {
    read.problem->file = path;
    read.problem->osmFile = true;
  }
  // A flag set just as the read ends leaves full data with kCancelled; dropping it keeps the rule
  // that data is present only with kRead.
  if (read.outcome != LineTiles::Outcome::kRead) {
    read.data.reset();
  } else if (read.data->waysWithoutLocations > 0) {
    read.warning = LineFileWarning{path, read.data->waysWithoutLocations};
  }
  return read;
}

LineTiles RailLineTiles(std::vector<osm::RailLine> lines, const std::atomic<bool>* cancel) {
  LineTiles tiles;
  const std::atomic<bool>& flag = cancel != nullptr ? *cancel : kNeverCancelled;
  tracks::ShapeFanOut both(tiles.coverage, tiles.shapes);
  tracks::CancellableSink sink(both, flag);
  // `lines` is moved only after a complete run; when stopped, railLines stays empty though shapes
  // and coverage may hold part of the lines.
  if (Run(tiles, flag, [&] { AddLines(lines, sink); })) tiles.railLines = std::move(lines);
  return tiles;
}

std::vector<geodesy::TileNumbers> TilesOfNamedLines(const std::vector<exports::NamedLine>& lines) {
  tracks::TileCoverage coverage;
  AddLines(lines, coverage);
  return coverage.Result(0).tiles;
}

}  // namespace tilor::services
