// The yardstick of the start-up benchmark: a bare Qt window of a given size
// (width and height in pixels as arguments), nothing else.

#include <QApplication>
#include <QWidget>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  if (argc >= 3) window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  return app.exec();
}
