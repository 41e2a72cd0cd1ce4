/*
 * Writes a railway or its profile to a file the user picks. SaveProfile and SaveRailway each hand
 * Save their filters, extensions and a writing function; Save asks for the path, settles the
 * format through ChooseSaveFile, calls the function and shows an error if the file cannot be
 * created. Filters and extensions run in parallel, and the position in them is the format number
 * the writing function receives.
 */
#include "map/lines/railway_saving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <string>

#include "export/file_writer.h"
#include "i18n/file_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/view/map_dialogs.h"
#include "profile_picture/profile_svg.h"
#include "services/profile_csv.h"
#include "services/railway_files.h"
#include "services/tile_files.h"

namespace tilor::map {
namespace {

using i18n::Q;

// A file filter of the catalogue ("files CSV|*.csv") as Qt's file dialogs take it.
QString DialogFilter(const i18n::ResourceString& text) {
  // The catalogue's "files CSV|*.csv" becomes "files CSV (*.csv)". A text that does not split into
  // exactly two parts gives its first part alone.
  const QStringList parts = Q(text).split('|');
  return parts.size() == 2 ? QString("%1 (%2)").arg(parts[0].trimmed(), parts[1].trimmed())
                           : parts.value(0);
}

// Asks for the file and writes it with `write(path, format)`; the path written.
QString Save(MapDialogs& dialogs, const QString& folder, const osm::RailLine& line,
             const std::vector<const i18n::ResourceString*>& filters, const QStringList& extensions,
             const i18n::ResourceString& failure,
             const std::function<void(const std::string&, int)>& write) {
  QStringList dialogFilters;
  for (const i18n::ResourceString* filter : filters) dialogFilters << DialogFilter(*filter);
  // The railway's name, without what a file name cannot hold.
  QString name = QString::fromStdString(services::RailwayName(line));
  // Path separators, wildcards, quotes and control characters each become an underscore, so "A/B:
  // C" is suggested as "A_B_ C".
  name.replace(QRegularExpression(R"([/\\:*?"<>|\x00-\x1f])"), "_");
  QString typed;
  int filterIndex = 0;
  // The suggested name carries the first extension, which matches the first filter.
  if (!dialogs.ChooseFileToSave(dialogFilters, QDir(folder).filePath(name + extensions.front()),
                                typed, filterIndex)) {
    return {};
  }
  const SaveChoice choice = ChooseSaveFile(typed, filterIndex, extensions);
  try {
    // The path is converted to the system's file name encoding, as the writers take a byte string.
    write(QFile::encodeName(choice.path).toStdString(), choice.format);
  } catch (const exports::FileCreateError& error) {
    // Only a failure to create the file is caught here; other exceptions pass on to the caller.
    dialogs.ShowError(Q(failure).arg(
        Q(i18n::FileCreateMessage(error.path(), error.systemError(), error.refusal()))));
    return {};
  }
  return choice.path;
}

void WriteText(const std::string& path, const std::string& text) {
  exports::WriteFileSafely(path, [&](exports::ByteSink& sink) { sink.Write(text); });
}

}  // namespace

// Settles path and format from what the dialog returned. With the extensions .csv and .svg and
// filter 0, "a" becomes "a.csv" with format 0, "a.SVG" stays as typed with format 1, and "a.txt"
// stays as typed with format 0. `extensions` must not be empty, as the filter index is clamped to
// its last position.
SaveChoice ChooseSaveFile(const QString& typed, int filterIndex, const QStringList& extensions) {
  const int filter = std::clamp(filterIndex, 0, static_cast<int>(extensions.size()) - 1);
  const QString suffix = QFileInfo(typed).suffix();
  if (suffix.isEmpty()) return {typed + extensions[filter], filter};
  for (int i = 0; i < extensions.size(); ++i) {
    // The suffix comes without its dot, so the dot of the listed extension is skipped before
    // comparing.
    if (extensions[i].mid(1).compare(suffix, Qt::CaseInsensitive) == 0) return {typed, i};
  }
  return {typed, filter};
}

QString SaveProfile(MapDialogs& dialogs, const QString& folder, const osm::RailLine& line,
                    const osm::RailProfile& profile) {
  // The enumerators must stand in the order of the filters and extensions below, because `format`
  // is an index into those.
  enum Format { kCsv, kSvg };
  return Save(dialogs, folder, line, {&i18n::rsCSV_files, &i18n::rsSVG_files}, {".csv", ".svg"},
              i18n::rsProfileNotSaved, [&](const std::string& path, int format) {
                // The window's profile has points every default step.
                WriteText(path, format == kCsv ? services::ProfileCsv(profile, osm::kDefaultStep)
                                               : profile_picture::ProfileSvg(
                                                     profile, services::ProfilePictureTitle(line)));
              });
}

QString SaveRailway(MapDialogs& dialogs, const QString& folder, const osm::RailLine& line,
                    const osm::RailProfile& profile) {
  // Indexed by `format`, so the order has to match the extensions below.
  const services::LineFileFormat formats[] = {services::LineFileFormat::kGpx,
                                              services::LineFileFormat::kKml};
  return Save(dialogs, folder, line, {&i18n::rsGPX_files, &i18n::rsKML_files}, {".gpx", ".kml"},
              i18n::rsRailwayNotSaved, [&](const std::string& path, int format) {
                services::WriteLineFile(services::RailwayLineFile(line, profile, true),
                                        formats[format], services::FileTarget::Path(path));
              });
}

}  // namespace tilor::map
