/*
 * Supplies a QIcon whose engine paints its picture on demand through a plain function. A request
 * for a size goes to pixmap(), which looks in the global pixmap cache first and draws only on a
 * miss; paint() goes the same way, so both share the cached results.
 */
#include "dialogs/drawn_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {

constexpr int kButtonIconSide = 16;  // px, the style's small icon at normal density

class DrawnIconEngine : public QIconEngine {
 public:
  DrawnIconEngine(QString name, IconPainter paint, QList<QSize> offeredSizes)
      : name_(std::move(name)), paint_(paint), offeredSizes_(std::move(offeredSizes)) {}

  QIconEngine* clone() const override { return new DrawnIconEngine(name_, paint_, offeredSizes_); }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    // The picture is square, so the shorter side decides: 24 x 16 gives 16. The lower bound of 1
    // keeps the pixmap from being null, which a QPainter cannot draw on.
    const int side = std::max(1, std::min(size.width(), size.height()));
    // The on/off state is left out because it does not change the drawing.
    const QString key = QStringLiteral("tilor-icon-%1-%2-%3").arg(name_).arg(side).arg(int(mode));
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn)) return drawn;
    drawn = QPixmap(side, side);
    drawn.fill(Qt::transparent);
    {
      // The inner block ends this painter before the pixmap is handed to the style or the cache.
      QPainter painter(&drawn);
      painter.setRenderHint(QPainter::Antialiasing);
      paint_(painter, side);
    }
    // A disabled or selected button shows the picture as the style renders
    // such states for any other icon.
    if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option;
      option.palette = QApplication::palette();
      drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }
    QPixmapCache::insert(key, drawn);
    return drawn;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return offeredSizes_; }

 private:
  QString name_;
  IconPainter paint_;
  QList<QSize> offeredSizes_;
};

}  // namespace

QIcon DrawnIcon(const QString& name, IconPainter paint, const QList<QSize>& offeredSizes) {
  // The QIcon takes ownership of the engine.
  return QIcon(new DrawnIconEngine(name, paint, offeredSizes));
}

QList<QSize> ButtonIconSizes() {
  return {QSize(kButtonIconSide, kButtonIconSide), QSize(2 * kButtonIconSide, 2 * kButtonIconSide)};
}
