#pragma once
// Go to's search for places named in words: which texts are searched for,
// what the search is doing and what it found said beside the field, several
// places listed to choose from, and the place found or chosen gone to.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "geodesy/place_reader.h"
#include "map/map_settings.h"
#include "map/place_list.h"
#include "map/web_mercator.h"

class QLabel;
class QLineEdit;

namespace tilor::map {

class PlaceSearch;
struct FoundPlace;
struct SearchAnswer;

// Whether a text the place reader could not read (problem) is a name to
// search for: it has a word that is no hemisphere letter (in English or in
// letters, the current language's), and the reader did not find a place in a
// known notation with a value out of range ("95 N 10 E" is no town). Numbers
// and hemisphere letters alone are left to the reader's message.
bool IsPlaceName(const QString& text, geodesy::PlaceProblem problem,
                 const geodesy::SignLetters& letters);

class PlaceFinder : public QObject {
  Q_OBJECT

 public:
  // field: Go to; message: the label beside it; goTo: centres on a place,
  // marks it and picks its tile.
  PlaceFinder(const GeocoderChoice& geocoder, QLineEdit* field, QLabel* message,
              std::function<void(const LatLon&)> goTo, QObject* parent);
  ~PlaceFinder() override;

  // Searches for text when it is a name (IsPlaceName) and says so; false when
  // the text is left to the reader's message: it is no name, or the search is
  // off.
  bool Find(const QString& text, geodesy::PlaceProblem problem);
  // A place was gone to another way: a search still under way is forgotten.
  void Forget();

  // A problem (in the warning colour) or a note beside the field; the full
  // text as its tooltip when it is shortened.
  void ShowProblem(const QString& text, const QString& whole = {});
  void ShowNote(const QString& text, const QString& whole = {});

  PlaceSearch& Search() const { return *search_; }
  PlaceList* List() const { return list_; }

 private:
  void Answered(const SearchAnswer& answer);
  void GoToPlace(const FoundPlace& place);
  // "Search: © OpenStreetMap contributors" for OpenStreetMap's search, else
  // the server's host, in the user's language.
  QString Credit() const;

  PlaceSearch* search_;
  QPointer<PlaceList> list_;  // a child of the field, which may go first
  QLineEdit* field_;
  QLabel* message_;
  std::function<void(const LatLon&)> goTo_;
  std::optional<QString> refused_;
  std::vector<FoundPlace> listed_;
};

}  // namespace tilor::map
