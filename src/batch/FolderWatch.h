// Watching folders for new media files. A poll walks the folders (each with
// or without its subfolders) for files whose extension is one of the given
// media extensions and hands out those that are ready: not empty, their size
// and modification time unchanged for SettleMs, and not open for writing as
// far as inotify tells. Each file is handed out once: files the store holds
// (taken by an earlier run) are left alone, and so are the outputs the
// program writes (Ignore). Hidden files and folders (names beginning with
// ".") are left alone too: copying tools write their temporary files so, and
// so does the engine (an output is written under a hidden ".part" name until
// it is complete).
//
// The time is the caller's: every poll is told the time of a steady clock in
// milliseconds, so the logic needs no real time. Free of Qt.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch/WatchStore.h"
#include "batch/WriteTracker.h"

namespace trovenix {

struct TWatchFolder {
  std::string Path;
  bool Subfolders = false;
};

class TFolderWatch {
 public:
  // How long a file must stay as it is before it is taken.
  static constexpr std::int64_t SettleMs = 2000;

  // extensions: lower case with their dot (".mp4"). The store must outlive
  // the watch.
  TFolderWatch(std::vector<TWatchFolder> folders, std::vector<std::string> extensions,
               TWatchStore& store);

  // Walks the folders; returns the files that became ready, in path order.
  // They are not handed out again while this watch lives, but only Remember
  // keeps them so for later runs.
  std::vector<TWatchedFile> Poll(std::int64_t nowMs);
  // A file handed out is done with (converted, or failed for good): later
  // runs leave it alone too. False when the store could not be written.
  bool Remember(const TWatchedFile& file);
  // An output the program writes: never handed out, and kept in the store
  // as it is once it has settled (and by RememberOutputs), so that later
  // runs leave it alone too.
  void Ignore(const std::string& path);
  // Keeps every ignored output in a watched folder that exists in the store
  // as it is now.
  void RememberOutputs();
  // The folder of a file handed out, relative to the watched folder it was
  // found in ("season 1/extras"); empty for a file directly in it.
  std::string Subfolder(const std::string& path) const;
  // Whether inotify tells which files are being written.
  bool TracksWriters() const { return writers_.Available(); }

 private:
  struct TSeen {
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;
    std::int64_t SinceMs = 0;  // when it was last seen to change
  };
  bool MediaName(const std::string& name) const;
  const TWatchFolder* FolderOf(const std::string& path) const;
  // Whether the walk goes past the file's folder.
  bool Watched(const std::string& path) const;
  void Consider(const std::string& path, std::int64_t nowMs, std::vector<TWatchedFile>& ready,
                std::map<std::string, TSeen>& seen);

  std::vector<TWatchFolder> folders_;
  std::vector<std::string> extensions_;
  TWatchStore& store_;
  TWriteTracker writers_;
  std::map<std::string, TSeen> seen_;  // files not yet taken, as last seen
  std::set<TWatchedFile> taken_;       // handed out by this watch
  std::set<std::string> ignored_;
};

// A file's size and modification time now; false when it cannot be read.
bool StatWatchedFile(const std::string& path, TWatchedFile& file);

}  // namespace trovenix
