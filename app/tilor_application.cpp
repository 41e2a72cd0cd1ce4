/*
 * Passes an exception thrown during event delivery to a replaceable handler, so that Qt's event
 * loop never sees it.
 */
#include "app/tilor_application.h"

#include <QMessageBox>
#include <exception>

TilorApplication::TilorApplication(int& argc, char** argv) : QApplication(argc, argv) {
  errorHandler_ = [](const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), applicationName(), text);
  };
}

bool TilorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    errorHandler_(QString::fromStdString(error.what()));
  } catch (...) {
    errorHandler_(QStringLiteral("Unknown error"));
  }
  // After an exception the event is reported as not handled.
  return false;
}
