// Every picture the program draws for itself: the program's icon and the
// button icons. Each is drawn at exactly the size asked for, shows a picture
// on a transparent ground, is told apart from every other one (they share one
// pixmap cache), and looks different when its button is disabled.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <functional>
#include <vector>

#include "app/app_icon.h"
#include "app/button_icons.h"
#include "dialogs/dialog_icons.h"

namespace {

struct NamedIcon {
  const char* name;
  std::function<QIcon()> make;
};

const std::vector<NamedIcon>& AllDrawnIcons() {
  static const std::vector<NamedIcon> icons = {
      {"program", AppIcon},   {"calculate", CalculateIcon},
      {"exit", ExitIcon},     {"save", SaveIcon},
      {"map", MapIcon},       {"ok", OkIcon},
      {"cancel", CancelIcon},
  };
  return icons;
}

int PaintedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
  }
  return count;
}

TEST(DrawnIcons, EachOfferedSizeIsDrawnAtThatSizeOnATransparentGround) {
  for (const NamedIcon& named : AllDrawnIcons()) {
    const QIcon icon = named.make();
    const QList<QSize> sizes = icon.availableSizes();
    ASSERT_FALSE(sizes.isEmpty()) << named.name;
    EXPECT_TRUE(sizes.contains(QSize(16, 16))) << named.name;
    for (const QSize& size : sizes) {
      const QImage image = icon.pixmap(size).toImage();
      ASSERT_EQ(image.size(), size) << named.name;
      EXPECT_GT(PaintedPixels(image), size.width() * size.height() / 8)
          << named.name << " " << size.width();
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << named.name << " " << size.width();
    }
  }
}

TEST(DrawnIcons, ASizeNotOfferedIsDrawnWithoutScaling) {
  for (const NamedIcon& named : AllDrawnIcons()) {
    EXPECT_EQ(named.make().pixmap(QSize(20, 20)).size(), QSize(20, 20)) << named.name;
  }
}

TEST(DrawnIcons, NoTwoPicturesAreTheSame) {
  const std::vector<NamedIcon>& icons = AllDrawnIcons();
  for (size_t i = 0; i < icons.size(); ++i) {
    for (size_t j = i + 1; j < icons.size(); ++j) {
      EXPECT_NE(icons[i].make().pixmap(QSize(16, 16)).toImage(),
                icons[j].make().pixmap(QSize(16, 16)).toImage())
          << icons[i].name << " and " << icons[j].name;
    }
  }
}

TEST(DrawnIcons, ADisabledButtonShowsItsPictureDimmed) {
  for (const NamedIcon& named : AllDrawnIcons()) {
    const QIcon icon = named.make();
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), normal.size()) << named.name;
    EXPECT_NE(disabled, normal) << named.name;
  }
}

}  // namespace
