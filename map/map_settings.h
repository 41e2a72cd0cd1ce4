#pragma once
// Tilor's settings file (QSettings, ~/.config/Tilor/Tilor.conf) and the
// choice of the map's tile server.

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

// A usable tile server value: "none", or an http(s) address with {z}, {x} and
// {y}. Anything else is refused, so a mistyped value never sends requests
// somewhere unintended.
bool IsTileServerValue(const QString& value);

// The tile server: `--tile-server URL` (or `--tile-server=URL`) on the
// command line, else the setting tile_server, else the default server. An
// unusable value gives nothing; the caller reports it.
std::optional<QString> ChooseTileServer(const QStringList& arguments, const QSettings& settings);

}  // namespace tilor::map
