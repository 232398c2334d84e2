// Files to open that come from outside the window: those named on the command
// line and those a later start hands over. Each request is added as a drop on
// the list adds it, in the order the requests came; a request the window
// cannot take yet (a batch or an add step under way, a dialog open) waits
// and is tried again, so that nothing handed over is lost and nothing under
// way is disturbed.
#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace trovenix {

class TOpenRequests final : public QObject {
 public:
  // add: the window's drop of paths, false when it refuses them now.
  using TAdd = std::function<bool(const std::vector<std::string>& paths)>;
  TOpenRequests(QWidget& window, TAdd add);

  // The paths join the waiting requests; they are added once the event loop
  // runs and the window takes them. raise: the window comes to the front, as
  // for files handed over by a later start.
  void Open(std::vector<std::string> paths, bool raise);
  // Requests not added yet.
  std::size_t Waiting() const { return waiting_.size(); }

  // How often a waiting request is tried again.
  static constexpr int RetryMs = 250;

 private:
  void AddWaiting();
  void Raise();

  QWidget& window_;
  TAdd add_;
  std::deque<std::vector<std::string>> waiting_;
  QTimer retry_;
  // An add step serves events; a request that comes meanwhile waits for it.
  bool adding_ = false;
};

}  // namespace trovenix
