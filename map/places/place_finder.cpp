/*
 * Decides whether an unreadable text is a name, searches for it and tells of progress, results and
 * failures in a notice laid over the map. Find starts the search; the Answered signal then leads
 * to a problem notice, to the single place found, or to the list, whose chosen row is an index
 * into listed_. The list is the field's child and the notice the map's, so either may go before
 * the finder and is held by a QPointer. An event filter on the map keeps the notice in its corner.
 */
#include "map/places/place_finder.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QUrl>
#include <algorithm>

#include "i18n/place_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "map/places/place_list.h"
#include "map/places/place_search.h"
#include "map/view/map_settings.h"

namespace tilor::map {

using i18n::Q;

namespace {

const QColor kProblemColor(160, 0, 0);
const QColor kNoticeBackground(255, 255, 255, 220);
constexpr int kNoticeMargin = 4;  // px from the map's corner
// The notice takes at most this share of the map's width; a longer one wraps.
constexpr double kNoticeShareOfWidth = 0.5;
// The language searched in when the window shows its English texts.
constexpr const char* kEnglish = "en";

QString SearchLanguage() {
  const std::string code = i18n::TranslationService::Instance().CurrentLanguage();
  return code.empty() ? QString(kEnglish) : QString::fromStdString(code);
}

QString FailureMessage(const SearchAnswer& answer) {
  using Failure = SearchAnswer::Failure;
  switch (answer.failure) {
    case Failure::kNone:
      break;
    case Failure::kUnreachable:
      return Q(i18n::rsSearchUnreachable);
    case Failure::kTimeout:
      return Q(i18n::rsSearchTimeout);
    case Failure::kServerError:
      return Q(i18n::rsSearchServerError).arg(answer.httpStatus);
    case Failure::kBadReply:
      return Q(i18n::rsSearchBadReply);
  }
  return Q(i18n::rsSearchNothing).arg(QuotedValue(answer.query));
}

}  // namespace

bool IsPlaceName(const QString& text, geodesy::PlaceProblem problem,
                 const geodesy::SignLetters& letters) {
  using Problem = geodesy::PlaceProblem;
  // Other problems end here, before a word is looked at, so even a text with words in it can be
  // turned down.
  if (problem != Problem::kUnknownLetter && problem != Problem::kUnpairedNumber &&
      problem != Problem::kMalformed) {
    return false;
  }
  QStringList hemispheres = {"n", "s", "e", "w"};
  for (const std::string& letter : {letters.north, letters.south, letters.east, letters.west}) {
    hemispheres.append(Q(letter).toCaseFolded());
  }
  // Words are runs of letters; "50°05′N" holds the word "N".
  for (qsizetype i = 0; i < text.size();) {
    if (!text[i].isLetter()) {
      ++i;
      continue;
    }
    // The letter at i belongs to the run, so i moves on with each run. In "12 Brno", start is 3, i
    // ends at 7 and the word is the 4 letters from 3.
    const qsizetype start = i;
    while (i < text.size() && text[i].isLetter()) ++i;
    if (!hemispheres.contains(text.mid(start, i - start).toCaseFolded())) return true;
  }
  return false;
}

PlaceFinder::PlaceFinder(const GeocoderChoice& geocoder, QLineEdit* field, QWidget* map,
                         std::function<void(const geodesy::LatLon&)> goTo, QObject* parent)
    : QObject(parent),
      search_(new PlaceSearch(geocoder.url, this)),
      list_(new PlaceList(field)),
      field_(field),
      map_(map),
      notice_(new QLabel(map)),
      goTo_(std::move(goTo)),
      refused_(geocoder.refused) {
  // Unnamed: its texts are set here, never by a catalogue.
  notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_->setAutoFillBackground(true);
  notice_->setMargin(2);
  notice_->setWordWrap(true);
  notice_->hide();
  map_->installEventFilter(this);
  connect(search_, &PlaceSearch::Answered, this, &PlaceFinder::Answered);
  connect(list_, &PlaceList::Chosen, this, [this](int index) {
    field_->setFocus(Qt::PopupFocusReason);
    GoToPlace(listed_.at(static_cast<size_t>(index)));
  });
  if (refused_) ShowNotice(Q(i18n::rsGeocoderRefused).arg(QuotedValue(*refused_)), true);
}

PlaceFinder::~PlaceFinder() {
  delete list_;
  // The notice is the map's child, and the map may outlive the finder.
  delete notice_;
}

bool PlaceFinder::Find(const QString& text, geodesy::PlaceProblem problem) {
  if (!IsPlaceName(text, problem, i18n::CurrentSignLetters())) return false;
  // Comes before Enabled() because a refused value arrives with kNoGeocoder as its url: the user
  // is told why instead of getting the reader's message.
  if (refused_) {
    ShowNotice(Q(i18n::rsGeocoderRefused).arg(QuotedValue(*refused_)), true);
    return true;
  }
  if (!search_->Enabled()) return false;
  list_->close();
  ShowNotice(Q(i18n::rsSearching).arg(QuotedValue(text.simplified())), false);
  search_->Search(text, SearchLanguage());
  return true;
}

void PlaceFinder::Forget() {
  search_->Forget();
  list_->close();
  notice_->hide();
}

void PlaceFinder::Answered(const SearchAnswer& answer) {
  if (answer.failure != SearchAnswer::Failure::kNone || answer.places.empty()) {
    ShowNotice(FailureMessage(answer), true);
    return;
  }
  if (answer.places.size() == 1) {
    GoToPlace(answer.places.front());
    return;
  }
  // Filled before the list is shown, so that each row has its place when Chosen arrives.
  listed_ = answer.places;
  ShowNotice(
      Q(i18n::rsSearchChoose, static_cast<qint64>(answer.places.size())).arg(answer.places.size()),
      false);
  list_->ShowUnder(field_, listed_, Credit());
}

void PlaceFinder::GoToPlace(const FoundPlace& place) {
  const QString name = Q(place.name);
  goTo_({place.lat, place.lon});
  ShowNotice(Q(i18n::rsSearchFound).arg(QuotedValue(name), Credit()), false);
}

QString PlaceFinder::Credit() const {
  const QUrl url = search_->SearchUrl({});
  if (IsOpenStreetMapServer(url.toString())) return Q(i18n::rsSearchOsmCredit);
  return Q(i18n::rsSearchCredit).arg(url.host());
}

void PlaceFinder::ShowNotice(const QString& text, bool problem) {
  QPalette palette = notice_->palette();
  palette.setColor(QPalette::Window, kNoticeBackground);
  // The notice's own palette may still hold the problem colour, so a note takes the map's text
  // colour instead.
  palette.setColor(QPalette::WindowText,
                   problem ? kProblemColor : map_->palette().color(QPalette::WindowText));
  notice_->setPalette(palette);
  notice_->setText(text);
  // The size is measured from the text, so the text has to be set first.
  PlaceNotice();
  notice_->show();
  notice_->raise();
}

// On a map 800 px wide the notice may take 400. A text of 250 px with margin 2 and no frame needs
// 250 + 4 + 1 = 255, so it stands at x = 800 - 255 - 4 = 541; one of 600 px is cut to 400, wraps,
// and gets its height from heightForWidth.
void PlaceFinder::PlaceNotice() {
  const int widest = static_cast<int>(map_->width() * kNoticeShareOfWidth);
  const int natural = notice_->fontMetrics().horizontalAdvance(notice_->text()) +
                      2 * (notice_->margin() + notice_->frameWidth()) + 1;
  const int width = std::min(natural, widest);
  notice_->resize(width, notice_->heightForWidth(width));
  notice_->move(map_->width() - width - kNoticeMargin, kNoticeMargin);
}

bool PlaceFinder::eventFilter(QObject* watched, QEvent* event) {
  // The map already has its new width when Resize arrives. isHidden() turns false with show() even
  // while the window is still closed, so a notice set that early is placed too; a hidden one can
  // wait, as ShowNotice places it anew.
  if (watched == map_ && event->type() == QEvent::Resize && !notice_->isHidden()) PlaceNotice();
  return QObject::eventFilter(watched, event);
}

}  // namespace tilor::map
