/*
 * Carries out the profile command's file options, from the arguments to a written file and an exit
 * status. ProfileFileOf finds the one option given with its path, and WriteProfileFile then takes
 * one of two ways: a drawing (SVG or PNG) built whole in memory, or a line file (GPX, KML or
 * GeoJSON) with the stations. On both ways a file that cannot be created ends in Refused, and the
 * closing summary is printed only when the data did not itself go to standard output.
 */
#include "cli/profile_files.h"

#include <array>
#include <ostream>

#include "cli/cli.h"
#include "cli/railway_geojson.h"
#include "cli/railway_options.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "i18n/file_messages.h"
#include "profile_picture/profile_png.h"
#include "profile_picture/profile_svg.h"
#include "services/railway_files.h"
#include "services/tile_files.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kProfile = "profile";
constexpr std::string_view kSvg = "--svg";
constexpr std::string_view kPng = "--png";
// The order matters for messages: ProfileFileOf searches in this order, not in the order typed.
constexpr std::array<std::string_view, 5> kFileOptions = {kGpxOption, kKmlOption, kGeoJsonOption,
                                                          kSvg, kPng};

int Refused(const services::FileCreateError& error, std::ostream& err) {
  // A failing standard output leaves as an exception instead of an exit status, so callers of
  // WriteProfileFile must be ready for it.
  if (error.path() == services::kStandardOutputName) {
    throw StandardOutputError(error.systemError());
  }
  CommandError(err, kProfile) << i18n::FileCreateMessage(error.path(), error.systemError(),
                                                         error.refusal())
                              << '\n';
  return kExitRefused;
}

// The drawn profile, as SVG or (--png) rendered.
int WritePicture(const ProfileFile& file, const osm::RailLine& line,
                 const osm::RailProfile& profile, std::ostream& out, std::ostream& err) {
  // Drawing and rendering happen before the target is opened, so an exception from either leaves a
  // file already at that path as it was.
  std::string picture = profile_picture::ProfileSvg(profile, services::ProfilePictureTitle(line));
  if (file.option == kPng) picture = profile_picture::SvgToPng(picture);
  const exports::ByteProducer produce = [&](exports::ByteSink& sink) { sink.Write(picture); };
  try {
    if (file.path == services::kStandardOutputName) {
      exports::WriteToStream(out, file.path, produce);
      // No summary here: its text would end up behind the picture's bytes in the same stream.
      return kExitSuccess;
    }
    exports::WriteFileSafely(file.path, produce);
  } catch (const services::FileCreateError& error) {
    return Refused(error, err);
  }
  out << "Wrote the profile of " << services::RailwayName(line) << " to " << file.path << '\n';
  return kExitSuccess;
}

}  // namespace

std::vector<OptionDef> ProfileFileOptions() {
  std::vector<OptionDef> options;
  for (const std::string_view option : kFileOptions) options.push_back({option, true});
  return options;
}

std::optional<ProfileFile> ProfileFileOf(const Arguments& arguments) {
  std::optional<ProfileFile> file;
  for (const std::string_view option : kFileOptions) {
    const std::string* path = arguments.Value(option);
    if (path == nullptr) continue;
    // With --png a --svg b the message names --svg first, as kFileOptions does. This test comes
    // before the one for an empty path, so a second option is reported as a conflict even when its
    // path is empty.
    if (file) {
      throw UsageError(std::string(file->option) + " and " + std::string(option) +
                       " cannot go together");
    }
    if (path->empty()) throw UsageError(std::string(option) + " needs a file name");
    file = ProfileFile{option, *path};
  }
  return file;
}

int WriteProfileFile(const ProfileFile& file, const osm::RailLine& line,
                     const osm::RailProfile& profile, std::ostream& out, std::ostream& err) {
  if (file.option == kSvg || file.option == kPng) {
    return WritePicture(file, line, profile, out, err);
  }
  const bool geojson = file.option == kGeoJsonOption;
  // False for GeoJSON, whose chainages are handed over as values of their own below; GPX and KML
  // carry them in the station names.
  const services::LineFile lines = services::RailwayLineFile(line, profile, !geojson);
  try {
    const services::FileTarget target = services::FileTarget::Argument(file.path, out);
    if (geojson) {
      std::vector<std::optional<double>> chainages;
      // One entry per station in the profile's order; only the position ties an entry to its
      // station.
      for (const osm::ProfileStation& station : profile.stations) {
        chainages.push_back(station.chainage);
      }
      WriteRailwayGeoJson(lines, target, chainages);
    } else {
      // Whatever is not GPX is written as KML here, so a new entry in kFileOptions needs its own
      // case before this point.
      services::WriteLineFile(lines,
                              file.option == kGpxOption ? services::LineFileFormat::kGpx
                                                        : services::LineFileFormat::kKml,
                              target);
    }
  } catch (const services::FileCreateError& error) {
    return Refused(error, err);
  }
  if (file.path == services::kStandardOutputName) return kExitSuccess;
  const std::size_t stations = lines.points.size();
  out << "Wrote 1 line and " << stations << (stations == 1 ? " station" : " stations") << " to "
      << file.path << '\n';
  return kExitSuccess;
}

}  // namespace tilor::cli
