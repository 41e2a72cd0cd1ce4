// A third yardstick, for diagnosis only: Tilor's window description alone,
// every control of the main window created by its generated setup code in a
// plain widget of a given size (width and height in pixels as arguments), with
// none of the program's own start-up work (catalogues, pictures, fonts,
// handlers). What Tilor takes beyond it is the program's own doing; what it
// takes beyond the bare window is the toolkit's price of these controls.

#include <QApplication>
#include <QWidget>
#include <cstdlib>

#include "ui_unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  Ui::TFApp controls;
  controls.setupUi(&window);
  if (argc >= 3) window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  return app.exec();
}
