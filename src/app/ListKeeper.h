// Keeps the window's file list on disk while the program runs. Changes of
// the list model are gathered and written at most every ListWriteEveryMs
// (ListWriteThrottle.h), left to the system's cache; a row that starts or
// ends converting is written at once and synced, because a crash or a power
// cut must not lose which output was being written or how a row ended. A
// normal close removes the file. At start-up a file left behind by a program
// that did not close brings its rows back.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

#include "app/FileListModel.h"
#include "app/ListJournal.h"
#include "app/ListWriteThrottle.h"

namespace trovenix {

class TListKeeper final : public QObject {
 public:
  TListKeeper(TFileListModel& model, const std::string& path);
  // A change still waiting is written: a program that ends without closing
  // its window keeps its list as it was.
  ~TListKeeper() override;

  // Brings back the rows of a list that was not closed; the row that was
  // converting shows "Abort" and its temporary output is removed. Call
  // before the list has rows. Returns the number of rows brought back.
  int Restore();
  // The program ends normally: the file goes, and no later change writes it.
  void Finish();
  // The list is kept (no other running program keeps one at the same place).
  bool Active() const { return active_; }
  // A change waits for its write.
  bool WriteWaiting() const { return !finished_ && throttle_.Waiting(); }
  // The writes so far, and how many of them were synced.
  int Writes() const { return writes_; }
  int SyncedWrites() const { return syncedWrites_; }

 private:
  // The model changed: written at once and synced when the rows that
  // convert are others than before, otherwise when the throttle says.
  void Changed();
  void Write(TListJournal::TSync sync);
  // The sources of the rows that convert now, in list order.
  std::vector<std::string> ConvertingRows() const;

  TFileListModel& model_;
  TListJournal journal_;
  TListWriteThrottle throttle_;
  QTimer timer_;
  QElapsedTimer clock_;
  // ConvertingRows() when the keeper last looked.
  std::vector<std::string> converting_;
  int writes_ = 0;
  int syncedWrites_ = 0;
  bool active_ = false;
  bool finished_ = false;
};

// Where the list is kept: $XDG_STATE_HOME/trovenix/file-list, or the
// program's local data folder when XDG_STATE_HOME is not set.
std::string DefaultListJournalPath();

}  // namespace trovenix
