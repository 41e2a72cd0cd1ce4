#include "app/map_module.h"

#include <QCoreApplication>
#include <QLibrary>

QString MapModulePath() {
  return QCoreApplication::applicationDirPath() + '/' + tilor::map::kMapModuleFileName;
}

tilor::map::OpenMapWindowFunction LoadMapModule(const QString& path, QString& error) {
  QLibrary module(path);
  // Every symbol is bound now: a module that does not fit the program fails
  // here, with the loader's message, not in the middle of a later call.
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  auto open = reinterpret_cast<tilor::map::OpenMapWindowFunction>(
      module.resolve(tilor::map::kOpenMapWindowSymbol));
  if (open == nullptr) error = module.errorString();
  return open;
}
