// Tilor: world tile numbers to the latitude and longitude of the tile's corners.

#include <QFileInfo>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/qt_user_dialogs.h"
#include "app/tilor_application.h"
#include "app/unit1.h"
#include "dialogs/frmdlg1.h"
#include "i18n/locale_codes.h"
#include "i18n/translation_service.h"

namespace {

// The codes of the catalogues beside the program, sorted, each once.
std::vector<std::string> LanguageCodes(const tilor::i18n::TranslationService& service) {
  std::vector<std::string> codes;
  for (const std::string& entry : tilor::i18n::FindCatalogueEntries(service.LanguageFolder())) {
    std::string code = tilor::i18n::ExtractLocaleCode(entry, '.', '.');
    if (!code.empty()) codes.push_back(std::move(code));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv, argv + argc);

  // The start-up language is chosen before any window exists; --help speaks it too.
  tilor::i18n::TranslationService& service = tilor::i18n::TranslationService::Instance();
  service.StartupChoice(args);

  // --help and --version answer without a window (and without a display).
  const CommandLine commandLine = ParseCommandLine(args);
  if (commandLine.action == StartAction::PrintHelp) {
    const QString program =
        args.empty() ? QStringLiteral("Tilor") : QString::fromStdString(args[0]);
    std::cout << HelpText(QFileInfo(program).fileName().toStdString(), LanguageCodes(service));
    return 0;
  }
  if (commandLine.action == StartAction::PrintVersion) {
    std::cout << VersionText();
    return 0;
  }

  TilorApplication app(argc, argv);
  TilorApplication::setApplicationName("Tilor");
  // Lets the desktop match the running window with tilor.desktop and its icon.
  TilorApplication::setDesktopFileName("tilor");

  QtUserDialogs dialogs;
  TFApp FApp(dialogs);
  TFormDlg FormDlg(&FApp);
  dialogs.SetParentWindow(&FApp);
  dialogs.SetFormDlg(&FormDlg);
  // Windows without a parent take the program's icon; it is set with the main
  // window's own, after the first paint.
  QObject::connect(&FApp, &TFApp::WindowIconShown, &app,
                   [] { TilorApplication::setWindowIcon(AppIcon()); });

  FApp.show();
  return app.exec();
}
