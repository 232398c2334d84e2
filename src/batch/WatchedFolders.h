// The window's watched folders: each is walked with its subfolders by a
// folder watch of its own, so that every file handed out comes with the
// folder it belongs to (the innermost, when one watched folder lies inside
// another) and its subfolder there. A file is handed out once; it is kept in
// the store when its row ends for good, so that a later run leaves it alone,
// and the outputs the program writes are never handed out. Free of Qt.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "batch/FolderWatch.h"
#include "batch/FoldersToWatch.h"
#include "batch/RowOutcome.h"
#include "batch/WatchStore.h"

namespace trovenix {

// A file that became ready in a watched folder.
struct TWatchArrival {
  TWatchedFile File;
  std::size_t Folder = 0;  // its folder, by position in the folders given
  std::string Subfolder;   // its folder relative to that one; empty at its top
};

class TWatchedFolders {
 public:
  // extensions: lower case with their dot. The store must outlive this.
  TWatchedFolders(std::vector<TFolderToWatch> folders, const std::vector<std::string>& extensions,
                  TWatchStore& store);

  const std::vector<TFolderToWatch>& Folders() const { return folders_; }
  // The files that became ready since the last poll, in path order. The time
  // is a steady clock's, in milliseconds.
  std::vector<TWatchArrival> Poll(std::int64_t nowMs);
  // An output the program writes: never handed out, and kept in the store.
  void Ignore(const std::string& output);
  // The row of a file converts no more. A file handed out that ended for
  // good (anything but a stop) is kept in the store; a stopped one is left
  // to the next run. True when source was a file handed out and still open.
  bool RowEnded(const std::string& source, TRowOutcome outcome);
  // Keeps the ignored outputs that exist in the store.
  void RememberOutputs();
  // Takes over what an earlier set of folders handed out and ignored, when
  // the user changes the folders: no file is handed out twice, no output
  // taken, and rows still converting are kept when they end.
  void TakeOver(TWatchedFolders& before);
  // The store could not be written at the last try.
  bool StoreFailed() const { return storeFailed_; }

 private:
  std::vector<TFolderToWatch> folders_;
  std::vector<std::size_t> order_;  // innermost folders first
  std::vector<std::unique_ptr<TFolderWatch>> watches_;
  std::set<TWatchedFile> handedOut_;
  std::map<std::string, TWatchedFile> open_;  // handed out, row not ended, by path
  std::set<std::string> ignored_;
  TWatchStore& store_;
  bool storeFailed_ = false;
};

}  // namespace trovenix
