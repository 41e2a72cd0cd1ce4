// An exception that leaves an event handler reaches the application's handler
// for unexpected errors, which shows its text; the program keeps running.

#include "app/tilor_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <stdexcept>

namespace {

// Posts two events whose handler throws and collects the texts that reach the application's error
// handler. Both must arrive, which shows that the event loop survives the first exception.
class Throwing : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Unable to create file \"/x\"");
    return QObject::event(event);
  }
};

QStringList shownErrors;

TEST(TilorApplication, ShowsTheTextOfAnErrorThatLeavesAnEventHandlerAndGoesOn) {
  // The cast holds because main creates a TilorApplication before the tests run.
  auto* app = static_cast<TilorApplication*>(QCoreApplication::instance());
  app->SetErrorHandler([](const QString& text) { shownErrors << text; });

  Throwing receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  bool stillRunning = false;
  // Ends exec, and sets the flag only if the loop still handles events.
  QTimer::singleShot(0, [&] {
    stillRunning = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();

  EXPECT_EQ(shownErrors,
            QStringList({"Unable to create file \"/x\"", "Unable to create file \"/x\""}));
  EXPECT_TRUE(stillRunning);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application is constructed, because Qt picks its platform plugin there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TilorApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
