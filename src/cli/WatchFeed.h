// The rows of a batch that watches folders: each media file that becomes
// ready in them is added to the list, and the files whose rows end (but for
// a stop) and the outputs written are remembered, so that no later run
// takes them again. What it does is said on standard error, one line each.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/UiThread.h"
#include "batch/FolderWatch.h"
#include "batch/LoopTimer.h"
#include "batch/RowOutcome.h"
#include "batch/WatchStore.h"

namespace trovenix::cli {

class TProgressDisplay;

class TWatchFeed {
 public:
  // How often the folders are looked at.
  static constexpr int PollMs = 250;

  // Appends a row for a file to the list and returns its index; subfolder is
  // the file's folder below the watched one it was found in.
  using TAddRow = std::function<int(const std::string& file, const std::string& subfolder)>;

  TWatchFeed(IUiThread& ui, const std::vector<std::string>& folders, bool subfolders,
             TProgressDisplay& display, TAddRow addRow);

  // Reads the store, takes a first look and goes on looking every PollMs.
  void Start();
  // No more new rows.
  void StopLooking() { timer_.SetEnabled(false); }
  // The list chose a row's output, or a row ended.
  void OutputChosen(const std::string& outputFile) { watch_.Ignore(outputFile); }
  void RowEnded(int row, TRowOutcome outcome);
  // The batch is over: the outputs there are are remembered.
  void Finish();

 private:
  void Look();
  void Remembered(bool written);
  void Say(const std::string& line);

  TWatchStore store_;
  TFolderWatch watch_;
  TLoopTimer timer_;
  std::vector<std::string> folders_;
  TProgressDisplay& display_;
  TAddRow addRow_;
  std::map<int, TWatchedFile> rows_;  // the files of the rows added
  std::chrono::steady_clock::time_point started_;
  bool storeFailed_ = false;
};

}  // namespace trovenix::cli
