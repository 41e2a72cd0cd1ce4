// Tilor: world tile numbers to the latitude and longitude of the tile's corners.

#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/qt_user_dialogs.h"
#include "app/tilor_application.h"
#include "app/unit1.h"
#include "dialogs/frmdlg1.h"
#include "i18n/translation_service.h"

int main(int argc, char* argv[]) {
  TilorApplication app(argc, argv);
  TilorApplication::setApplicationName("Tilor");
  TilorApplication::setWindowIcon(AppIcon());
  // Lets the desktop match the running window with tilor.desktop and its icon.
  TilorApplication::setDesktopFileName("tilor");

  // The start-up language is chosen before any window exists.
  std::vector<std::string> args(argv, argv + argc);
  tilor::i18n::TranslationService::Instance().StartupChoice(args);

  QtUserDialogs dialogs;
  TFApp FApp(dialogs);
  TFormDlg FormDlg(&FApp);
  dialogs.SetParentWindow(&FApp);
  dialogs.SetFormDlg(&FormDlg);

  FApp.show();
  return app.exec();
}
