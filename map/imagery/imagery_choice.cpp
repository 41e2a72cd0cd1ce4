#include "map/imagery/imagery_choice.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <array>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/view/map_settings.h"
#include "map/view/tile_source.h"

namespace tilor::map {
namespace {

constexpr const char* kBaseKey = "map_imagery/base";
constexpr const char* kAddressKey = "map_imagery/address";
constexpr const char* kLayerKey = "map_imagery/layer";
constexpr const char* kFileKey = "map_imagery/file";
constexpr const char* kCreditKey = "map_imagery/credit";
constexpr const char* kOverlayKey = "map_imagery/overlay";
constexpr const char* kOverlayOpacityKey = "map_imagery/overlay_opacity";
constexpr const char* kOverlayCreditKey = "map_imagery/overlay_credit";

// The base's names in the settings file.
constexpr std::array<std::pair<ImageryBase, const char*>, 4> kBaseNames = {{
    {ImageryBase::kMapTiles, "map"},
    {ImageryBase::kTileServer, "tiles"},
    {ImageryBase::kWms, "wms"},
    {ImageryBase::kFile, "file"},
}};

// What marks a WMTS server's address, as the imagery service tells them.
constexpr char kWmtsMark[] = "wmts";

bool IsWebAddress(const QString& address) {
  return address.startsWith("http://") || address.startsWith("https://");
}

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

ImageryChoice LoadImageryChoice(const QSettings& settings) {
  ImageryChoice choice;
  const QString base = settings.value(kBaseKey).toString();
  for (const auto& [value, name] : kBaseNames) {
    if (base == QLatin1String(name)) choice.base = value;
  }
  choice.address = settings.value(kAddressKey).toString();
  choice.layer = settings.value(kLayerKey).toString();
  choice.file = settings.value(kFileKey).toString();
  choice.credit = settings.value(kCreditKey).toString();
  choice.overlay = settings.value(kOverlayKey).toString();
  choice.overlayOpacity =
      std::clamp(settings.value(kOverlayOpacityKey, kDefaultOverlayOpacity).toInt(), 0, 100);
  choice.overlayCredit = settings.value(kOverlayCreditKey).toString();
  // A value edited by hand into something unusable shows the map's own tiles.
  // A file missing now (on a drive not mounted) stays chosen: the map names
  // it as left out, and it shows again once it is back.
  ImageryChoice checked = choice;
  if (checked.base == ImageryBase::kFile && !checked.file.isEmpty()) {
    checked.base = ImageryBase::kMapTiles;
  }
  if (!ImageryChoiceProblem(checked).isEmpty()) {
    ImageryChoice usable;
    usable.overlay = choice.overlay;
    usable.overlayOpacity = choice.overlayOpacity;
    usable.overlayCredit = choice.overlayCredit;
    return ImageryChoiceProblem(usable).isEmpty() ? usable : ImageryChoice{};
  }
  return choice;
}

void SaveImageryChoice(QSettings& settings, const ImageryChoice& choice) {
  for (const auto& [value, name] : kBaseNames) {
    if (value == choice.base) settings.setValue(kBaseKey, QLatin1String(name));
  }
  settings.setValue(kAddressKey, choice.address);
  settings.setValue(kLayerKey, choice.layer);
  settings.setValue(kFileKey, choice.file);
  settings.setValue(kCreditKey, choice.credit);
  settings.setValue(kOverlayKey, choice.overlay);
  settings.setValue(kOverlayOpacityKey, choice.overlayOpacity);
  settings.setValue(kOverlayCreditKey, choice.overlayCredit);
}

QString ImageryChoiceProblem(const ImageryChoice& choice) {
  using i18n::Q;
  // Tile addresses as strict as the tile_server setting's, so that a typing
  // slip never sends requests somewhere unintended.
  const auto isTileServer = [](const QString& address) {
    return address != kNoTileServer && IsTileServerValue(address);
  };
  switch (choice.base) {
    case ImageryBase::kMapTiles:
      break;
    case ImageryBase::kTileServer:
      if (!isTileServer(choice.address)) {
        return Q(i18n::rsImageryBadTileAddress).arg(QuotedValue(choice.address));
      }
      break;
    case ImageryBase::kWms:
      if (!IsWebAddress(choice.address)) {
        return Q(i18n::rsImageryBadWmsAddress).arg(QuotedValue(choice.address));
      }
      // A WMTS layer is taken from the server's list, which names its tiles'
      // address; a name typed by hand would have to be looked up while the
      // window waits.
      if (choice.layer.trimmed().isEmpty() ||
          choice.address.contains(kWmtsMark, Qt::CaseInsensitive)) {
        return Q(i18n::rsImageryNoLayer);
      }
      break;
    case ImageryBase::kFile:
      if (!QFileInfo(choice.file).isFile()) {
        return Q(i18n::rsImageryNoFile).arg(QuotedValue(choice.file));
      }
      break;
  }
  if (!choice.overlay.isEmpty() && !isTileServer(choice.overlay)) {
    return Q(i18n::rsImageryBadTileAddress).arg(QuotedValue(choice.overlay));
  }
  return {};
}

std::optional<services::ImagerySettings> DrawnBaseSettings(const ImageryChoice& choice) {
  services::ImagerySettings settings;
  settings.cacheFolder = services::DefaultImageryCacheFolder();
  if (choice.base == ImageryBase::kWms) {
    settings.sources = {choice.address.toStdString()};
    settings.layer = choice.layer.trimmed().toStdString();
  } else if (choice.base == ImageryBase::kFile) {
    settings.sources = {Local(choice.file)};
  } else {
    return std::nullopt;
  }
  return settings;
}

std::optional<services::ImagerySettings> SavedImagerySettings(const ImageryChoice& choice,
                                                              const QString& mapTileServer) {
  if (std::optional<services::ImagerySettings> drawn = DrawnBaseSettings(choice)) return drawn;
  const QString server = choice.base == ImageryBase::kTileServer ? choice.address : mapTileServer;
  if (server.isEmpty() || server == kNoTileServer) return std::nullopt;
  services::ImagerySettings settings;
  settings.cacheFolder = services::DefaultImageryCacheFolder();
  settings.sources = {server.toStdString()};
  return settings;
}

}  // namespace tilor::map
