/*
 * Settles the path and format for saving tiles and suggests a name for the file. ChooseTilesFile
 * looks at the typed extension first and falls back on the dialog's filter.
 */
#include "map/lines/tiles_file_choice.h"

#include <QDir>
#include <QFileInfo>

namespace tilor::map {

namespace {

constexpr char kGpxSuffix[] = "gpx";
constexpr char kKmlSuffix[] = "kml";
constexpr char kTilesNameEnd[] = "-tiles.";

}  // namespace

TilesFileChoice ChooseTilesFile(const QString& typed, int filterIndex) {
  const QString suffix = QFileInfo(typed).suffix().toLower();
  if (suffix == kGpxSuffix) return {services::FileFormat::Gpx, typed};
  if (suffix == kKmlSuffix) return {services::FileFormat::Kml, typed};
  // Any index other than the GPX filter's counts as KML.
  const bool gpx = filterIndex == kGpxFilterIndex;
  const services::FileFormat format = gpx ? services::FileFormat::Gpx : services::FileFormat::Kml;
  if (!suffix.isEmpty()) return {format, typed};
  return {format, typed + '.' + (gpx ? kGpxSuffix : kKmlSuffix)};
}

QString SuggestedTilesFile(const QString& folder, const QString& linePath) {
  // Only the last extension is dropped: "north.v2.gpx" gives "north.v2-tiles.kml".
  return QDir(folder).filePath(QFileInfo(linePath).completeBaseName() + kTilesNameEnd + kKmlSuffix);
}

}  // namespace tilor::map
