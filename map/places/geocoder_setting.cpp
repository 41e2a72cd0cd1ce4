/*
 * Takes the geocoder from the command line, else the settings, else the default, and replaces an
 * unusable value by kNoGeocoder, keeping it in refused.
 */
#include "map/places/geocoder_setting.h"

#include <QSettings>
#include <QUrl>

#include "map/places/place_search.h"
#include "map/view/map_settings.h"

namespace tilor::map {

bool IsGeocoderValue(const QString& value) {
  if (value == kNoGeocoder) return true;
  if (!value.contains(kQueryField)) return false;
  // Strict parsing rejects braces, so a digit takes the field's place for the check.
  const QUrl url(QString(value).replace(kQueryField, "0"), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
         !url.host().isEmpty();
}

GeocoderChoice ChooseGeocoder(const QStringList& arguments, const QSettings& settings) {
  // A value on the command line hides the setting even when it is unusable.
  const QString value =
      OptionValue(arguments, kGeocoderOption)
          .value_or(settings.contains(kGeocoderKey) ? SettingText(settings, kGeocoderKey, ",")
                                                    : QString(kDefaultGeocoder));
  if (IsGeocoderValue(value)) return {value, {}};
  return {kNoGeocoder, value};
}

}  // namespace tilor::map
