#pragma once
// The places' part of the map window: the Go to field with its label and
// message, and the place finder that reads what is typed there, as
// coordinates or as a name searched for. The window places the controls and
// goes to the place found.

#include <QObject>
#include <functional>

#include "geodesy/lat_lon.h"
#include "map/places/geocoder_setting.h"

class QLabel;
class QLineEdit;

namespace tilor::map {

class MapWidget;
class PlaceFinder;

class PlaceControls : public QObject {
  Q_OBJECT

 public:
  // goTo: centres the map on a place, marks it and picks its tile. Go to
  // reads nothing until UseGeocoder gives it its finder (with the search off,
  // if need be): the window calls it once its other parts are on the map, so
  // that the finder's notice lies over theirs.
  PlaceControls(MapWidget& map, std::function<void(const geodesy::LatLon&)> goTo, QWidget* window);

  QLabel* GoToLabel() const { return goToLabel_; }
  QLineEdit* GoToField() const { return goTo_; }
  QLabel* GoToMessage() const { return goToMessage_; }
  PlaceFinder& Finder() const { return *finder_; }

  // Go to searches for places named in words with this geocoder (none:
  // kNoGeocoder).
  void UseGeocoder(const GeocoderChoice& geocoder);
  // Escape in Go to: first the list of places goes, then the text typed.
  // false: there was nothing to take back.
  bool TakeBack();

 private:
  void GoToEntered();

  MapWidget& map_;
  std::function<void(const geodesy::LatLon&)> goToPlace_;
  QLabel* goToLabel_;
  QLineEdit* goTo_;
  QLabel* goToMessage_;
  PlaceFinder* finder_ = nullptr;
};

}  // namespace tilor::map
