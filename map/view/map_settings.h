#pragma once
// Tilor's settings file (QSettings, ~/.config/Tilor/Tilor.conf) and the
// choice of the map's tile server and of the credit shown for its tiles.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

namespace tilor::map {

// Tilor's settings, in the user's configuration folder.
std::unique_ptr<QSettings> OpenTilorSettings();

inline constexpr const char* kTileServerKey = "tile_server";
inline constexpr const char* kTileServerOption = "--tile-server";
inline constexpr const char* kTileAttributionKey = "tile_attribution";
inline constexpr const char* kTileAttributionOption = "--tile-attribution";
// The attribution value that shows no credit at all.
inline constexpr const char* kNoAttribution = "none";

// A usable tile server value: "none", or an http(s) address with {z}, {x} and
// {y}. Anything else is refused, so a mistyped value never sends requests
// somewhere unintended.
bool IsTileServerValue(const QString& value);

// Whether tiles (or search answers) from this address are OpenStreetMap's own (a host under
// openstreetmap.org), which are credited to its contributors.
bool IsOpenStreetMapServer(const QString& urlTemplate);

// The credit in the map's corner.
struct TileAttribution {
  enum class Kind {
    kNone,           // nothing shown
    kOpenStreetMap,  // "© OpenStreetMap contributors" in the user's language
    kText,           // the user's own text, shown as it is
  };
  Kind kind = Kind::kNone;
  QString text;  // for kText

  bool operator==(const TileAttribution&) const = default;
};

// Where the map's tiles come from and how they are credited.
struct MapSource {
  // kNoTileServer, or an http(s) address with {z}, {x} and {y}.
  QString server;
  // The unusable tile server value that was given, when one was: the map
  // then shows no tiles and says why.
  std::optional<QString> refused;
  TileAttribution attribution;

  bool operator==(const MapSource&) const = default;
};

// The tile server: `--tile-server URL` (or `--tile-server=URL`) on the command
// line, else the setting tile_server, else the default server.
// The credit: `--tile-attribution TEXT` on the command line, else the setting
// tile_attribution unless the server came from the command line (the setting
// belongs to the server set beside it), else OpenStreetMap's credit for its
// own servers and nothing for any other. "none" shows no credit. A source
// without tiles is credited to no one.
MapSource ChooseMapSource(const QStringList& arguments, const QSettings& settings);

// The value of `--option VALUE` or `--option=VALUE` among the program's
// arguments, the last one given; none without one.
std::optional<QString> OptionValue(const QStringList& arguments, const QString& option);

// A setting as text. The settings file reads an unquoted value with commas
// ("© A, © B") as a list; it is joined back as it was written: with a blank
// after each comma in a text, without one in an address ("countrycodes=cz,sk").
QString SettingText(const QSettings& settings, const char* key, const char* separator = ", ");

// A value quoted in a message: at most a few dozen characters, the rest
// replaced by "…", so a huge value never makes a huge message.
QString QuotedValue(const QString& value);

}  // namespace tilor::map
