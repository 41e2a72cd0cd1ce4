#pragma once
#include <QApplication>
#include <functional>

// The application object. An exception that leaves an event handler (a file
// that cannot be created, say) ends up here: its text is shown in a modal
// message box and the program goes on.
class TilorApplication : public QApplication {
 public:
  TilorApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // How an unexpected error is shown; a message box unless replaced.
  void SetErrorHandler(std::function<void(const QString&)> handler) {
    errorHandler_ = std::move(handler);
  }

 private:
  std::function<void(const QString&)> errorHandler_;
};
