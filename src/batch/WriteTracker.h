// Which files of some folders are open for writing, as far as the kernel's
// inotify tells: a file written to since the last close of a writer is still
// being written, however long its writer pauses. Files written before their
// folder was watched are not known. When inotify is not there (or its queue
// overflowed) nothing counts as being written. Free of Qt.
#pragma once

#include <map>
#include <set>
#include <string>

namespace trovenix {

class TWriteTracker {
 public:
  TWriteTracker();
  ~TWriteTracker();
  TWriteTracker(const TWriteTracker&) = delete;
  TWriteTracker& operator=(const TWriteTracker&) = delete;

  // Whether inotify could be set up.
  bool Available() const { return fd_ >= 0; }
  // Watches the files directly in folder (not those of its subfolders);
  // watching a folder twice is harmless.
  void Watch(const std::string& folder);
  // Reads what happened since the last call.
  void Update();
  bool BeingWritten(const std::string& path) const { return writing_.contains(path); }

 private:
  int fd_ = -1;
  std::map<int, std::string> folders_;  // by watch descriptor
  std::set<std::string> watched_;
  std::set<std::string> writing_;
};

}  // namespace trovenix
