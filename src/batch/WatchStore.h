// The files watching has taken, kept across restarts so that none is
// converted twice: each by its path, size and modification time. A file
// replaced in place (another size or time) is a new file.
//
// The store is one text file, rewritten whole under a temporary name and then
// renamed over the old one, so a crash leaves either the old or the new list.
// Several watching programs may share it: a write first reads what the others
// wrote meanwhile and keeps it. A damaged file is read as far as it is sound.
// Free of Qt.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

namespace trovenix {

struct TWatchedFile {
  std::string Path;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;  // modification time, nanoseconds since the epoch

  auto operator<=>(const TWatchedFile&) const = default;
};

class TWatchStore {
 public:
  // A store kept at file; nothing is read until Load. An empty file name
  // keeps the store in memory only.
  explicit TWatchStore(std::string file);

  // Reads the file; a missing one is an empty store. False when the file
  // was damaged (what came before the damage is kept) or could not be read.
  bool Load();
  bool Contains(const TWatchedFile& file) const { return files_.contains(file); }
  // Adds the file and writes the store. False when it could not be written
  // (the file is still remembered for as long as the program runs).
  bool Add(const TWatchedFile& file);
  const std::string& FileName() const { return file_; }
  std::size_t Size() const { return files_.size(); }

 private:
  bool Save();

  std::string file_;
  std::set<TWatchedFile> files_;
};

// $XDG_STATE_HOME/trovenix/watched-files, or ~/.local/state/trovenix/... when
// XDG_STATE_HOME is not set (or not an absolute path); empty when neither
// that nor HOME is known.
std::string DefaultWatchStorePath();

// The text of a store holding files, as written; and the files a text
// holds, as far as it is sound (false when something after them was not).
std::string WatchStoreText(const std::set<TWatchedFile>& files);
bool ParseWatchStoreText(const std::string& text, std::set<TWatchedFile>& files);

}  // namespace trovenix
