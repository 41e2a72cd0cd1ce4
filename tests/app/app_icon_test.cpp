// The program's icon is drawn when a size is asked for: every size a desktop
// may ask for is offered, and each comes back drawn at exactly that size.

#include "app/app_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

TEST(AppIcon, OffersTheDesktopSizesAndDrawsEachAtItsSize) {
  const QIcon icon = AppIcon();
  const QList<QSize> sizes = icon.availableSizes();
  ASSERT_FALSE(sizes.isEmpty());
  for (const int side : {16, 48, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
  }
  for (const QSize& size : sizes) {
    const QImage image = icon.pixmap(size).toImage();
    ASSERT_EQ(image.size(), size);
    // The middle of the tile is painted, the outer corner left transparent.
    EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255) << size.width();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size.width();
  }
}

TEST(AppIcon, DrawsAnUnlistedSizeWithoutScaling) {
  EXPECT_EQ(AppIcon().pixmap(QSize(20, 20)).size(), QSize(20, 20));
}

}  // namespace
