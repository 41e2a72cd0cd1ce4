// Linked into the start-up probes: reports on standard output the moment the
// first top-level window has been exposed and painted, then ends the process
// at once. Nothing else of the probe's program changes.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstExposeWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !reported_) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isTopLevel() && window->isExposed()) {
        reported_ = true;
        const QSize size = window->size();
        // Queued, so that the expose event is handled (painted) first.
        QMetaObject::invokeMethod(
            this,
            [size] {
              std::printf("shown %d %d\n", size.width(), size.height());
              std::fflush(stdout);
              std::_Exit(0);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool reported_ = false;
};

void InstallWatcher() {
  auto* watcher = new FirstExposeWatcher;  // lives until the process ends
  QCoreApplication::instance()->installEventFilter(watcher);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatcher)
