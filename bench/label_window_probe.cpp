// A second yardstick, for diagnosis only: a bare Qt window of a given size
// (width and height in pixels as arguments) with one line of text, which
// pays what any window showing text pays (the font database and the first
// glyphs) and nothing else.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  if (argc >= 3) window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  QLabel label(QStringLiteral("Tile"), &window);
  label.move(8, 8);
  window.show();
  return app.exec();
}
