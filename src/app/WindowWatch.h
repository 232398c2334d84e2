// The window's watched folders at work: while the window is open a timer
// looks at them; each file that became ready gets a row (probed as the add
// step probes, with its folder's format and output folder) and, when no
// batch runs, a batch converts the rows waiting so, leaving the user's own
// rows alone. Rows added while the user's batch runs join it or wait for
// its end. A file whose row ends for good is kept in the store and its row
// unchecked, so neither this window nor a later one converts it again; the
// outputs the rows choose are never taken as new files.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "batch/FoldersToWatch.h"
#include "batch/RowOutcome.h"
#include "batch/WatchStore.h"
#include "batch/WatchedFolders.h"

namespace trovenix {

class TForm1;

class TWindowWatch final : public QObject {
 public:
  // How often the folders are looked at: a file's last write and its row
  // starting lie at most the settling time plus this apart.
  static constexpr int PollMs = 250;

  // storePath: where the files taken are kept; empty keeps them only while
  // the program runs.
  TWindowWatch(TForm1& window, const std::string& storePath);

  // Watches these folders from now on, looking at once and then every
  // PollMs; none stops looking.
  void Watch(const std::vector<TFolderToWatch>& folders);
  // One look, at a steady clock's time in milliseconds. Nothing is added
  // while a dialog waits for an answer or the add step runs: the files wait
  // for the next look.
  void Look(std::int64_t nowMs);
  // The window closes: the outputs written are kept in the store.
  void Finish();

  QTimer& Timer() { return timer_; }
  const TWatchStore& Store() const { return store_; }
  bool Watching() const { return folders_ != nullptr; }

  // The user stopped a batch: the rows still waiting stay in the list as
  // they are, for the user to convert, and start no batch of their own.
  void BatchStopped();

  // What the batch tells of the rows (the window's list passes it on).
  void OutputChosen(const std::string& outputFile);
  void RowEnded(int row, TRowOutcome outcome);

 private:
  void AddArrivals(const std::vector<TWatchArrival>& arrivals);
  int UnfinishedRowOf(const std::string& file) const;
  bool RowsWaiting() const;

  TForm1& window_;
  TWatchStore store_;
  std::unique_ptr<TWatchedFolders> folders_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool looking_ = false;
};

}  // namespace trovenix
