#pragma once
// The choice of the place search Go to asks: the geocoder of the command line
// or of Tilor's settings.

#include <QString>
#include <QStringList>
#include <optional>

class QSettings;

namespace tilor::map {

// Where Go to looks up a place named in words.
inline constexpr const char* kGeocoderKey = "geocoder";
inline constexpr const char* kGeocoderOption = "--geocoder";

// A usable geocoder value: "none", or an http(s) address with {query}.
// Anything else is refused, as for the tile server.
bool IsGeocoderValue(const QString& value);

struct GeocoderChoice {
  // kNoGeocoder, or an http(s) address with {query}.
  QString url;
  // The unusable value that was given, when one was: Go to then reads
  // coordinates only and says why.
  std::optional<QString> refused;

  bool operator==(const GeocoderChoice&) const = default;
};

// The geocoder: `--geocoder URL` (or `--geocoder=URL`) on the command line,
// else the setting geocoder, else the default one.
GeocoderChoice ChooseGeocoder(const QStringList& arguments, const QSettings& settings);

}  // namespace tilor::map
