/*
 * Settles which tile server the map uses and which attribution goes with it, looking at the
 * command line first, then the settings, then the defaults. ChooseMapSource reads the values
 * through OptionValue and SettingText and checks the server before the attribution, because the
 * attribution depends on where the server came from and on its host.
 */
#include "map/view/map_settings.h"

#include <QSettings>
#include <QUrl>

#include "map/view/tile_source.h"

namespace tilor::map {

namespace {

// Characters of a value a message quotes.
constexpr qsizetype kQuotedChars = 60;
constexpr const char* kOpenStreetMapDomain = "openstreetmap.org";

TileAttribution AttributionOf(const QString& value) {
  if (value.trimmed() == kNoAttribution || value.trimmed().isEmpty()) return {};
  return {TileAttribution::Kind::kText, value};
}

}  // namespace

std::unique_ptr<QSettings> OpenTilorSettings() {
  // The native format on Linux is the INI-style text file Tilor.conf.
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Tilor",
                                     "Tilor");
}

bool IsTileServerValue(const QString& value) {
  if (value == kNoTileServer) return true;
  if (!value.contains("{z}") || !value.contains("{x}") || !value.contains("{y}")) return false;
  // Strict parsing rejects braces, so the placeholders are filled in first: {z}/{x}/{y}.png is
  // checked as 0/0/0.png.
  QString sample = value;
  sample.replace("{z}", "0").replace("{x}", "0").replace("{y}", "0");
  const QUrl url(sample, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
         !url.host().isEmpty();
}

bool IsOpenStreetMapServer(const QString& urlTemplate) {
  if (urlTemplate == kNoTileServer) return false;
  QString sample = urlTemplate;
  sample.replace("{z}", "0").replace("{x}", "0").replace("{y}", "0");
  const QString host = QUrl(sample).host().toLower();
  // The added dot admits subdomains but not a longer name that merely ends in the same letters.
  return host == kOpenStreetMapDomain || host.endsWith(QString(".") + kOpenStreetMapDomain);
}

MapSource ChooseMapSource(const QStringList& arguments, const QSettings& settings) {
  MapSource source;
  const std::optional<QString> serverOption = OptionValue(arguments, kTileServerOption);
  const QString server = serverOption.value_or(settings.contains(kTileServerKey)
                                                   ? SettingText(settings, kTileServerKey)
                                                   : QString(kDefaultTileServer));
  if (IsTileServerValue(server)) {
    source.server = server;
  } else {
    // A refused value turns requests off instead of falling back to the default server, and is
    // kept in refused.
    source.server = kNoTileServer;
    source.refused = server;
  }
  if (source.server == kNoTileServer) return source;

  std::optional<QString> attribution = OptionValue(arguments, kTileAttributionOption);
  // A stored attribution is passed over when the server came from the command line, since it may
  // describe a different server.
  if (!attribution && !serverOption && settings.contains(kTileAttributionKey)) {
    attribution = SettingText(settings, kTileAttributionKey);
  }
  if (attribution) {
    source.attribution = AttributionOf(*attribution);
  } else if (IsOpenStreetMapServer(source.server)) {
    source.attribution.kind = TileAttribution::Kind::kOpenStreetMap;
  }
  return source;
}

std::optional<QString> OptionValue(const QStringList& arguments, const QString& option) {
  std::optional<QString> value;
  const QString joined = option + "=";
  // Starts at 1 to skip the program's name. The last occurrence wins: the option followed by a,
  // then option=b, gives b. An option at the very end with no value after it is ignored.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == option && i + 1 < arguments.size()) {
      value = arguments[++i];
    } else if (arguments[i].startsWith(joined)) {
      value = arguments[i].mid(joined.size());
    }
  }
  return value;
}

QString SettingText(const QSettings& settings, const char* key, const char* separator) {
  const QVariant value = settings.value(key);
  // QSettings reads an unquoted INI value with commas as a list, so the pieces are joined into one
  // text again.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(separator);
  return value.toString();
}

QString QuotedValue(const QString& value) {
  // A value of 60 characters is returned whole; one of 61 becomes its first 60 and an ellipsis.
  if (value.size() <= kQuotedChars) return value;
  return value.left(kQuotedChars) + QString::fromUtf8("…");
}

}  // namespace tilor::map
