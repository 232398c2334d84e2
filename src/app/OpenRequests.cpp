#include "app/OpenRequests.h"

#include <QApplication>
#include <QWidget>

namespace trovenix {

TOpenRequests::TOpenRequests(QWidget& window, TAdd add) : window_(window), add_(std::move(add)) {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &TOpenRequests::AddWaiting);
}

void TOpenRequests::Open(std::vector<std::string> paths, bool raise) {
  if (raise) Raise();
  if (paths.empty()) return;
  waiting_.push_back(std::move(paths));
  // Not from here: the caller (a bus call waiting for its answer, start-up
  // before the event loop) goes on first.
  if (!retry_.isActive()) retry_.start(0);
}

void TOpenRequests::AddWaiting() {
  if (adding_) return;
  while (!waiting_.empty()) {
    // A dialog of the window is open: the rows would change under it (and
    // the results of a batch that just ended would go before the user has
    // read its message).
    const bool dialogOpen = QApplication::activeModalWidget() != nullptr;
    adding_ = true;
    const bool added = !dialogOpen && add_(waiting_.front());
    adding_ = false;
    if (!added) {
      retry_.start(RetryMs);
      return;
    }
    waiting_.pop_front();
  }
}

void TOpenRequests::Raise() {
  if (window_.isMinimized()) window_.showNormal();
  window_.raise();
  window_.activateWindow();
}

}  // namespace trovenix
