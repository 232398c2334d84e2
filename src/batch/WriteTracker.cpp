/*
 * Follows writes to files in watched folders through one non-blocking inotify descriptor. Watch
 * adds a folder once. Update drains every pending event and keeps writing_: the paths modified and
 * not yet closed after writing, deleted or moved. Without a descriptor, both do nothing.
 */
#include "batch/WriteTracker.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trovenix {

TWriteTracker::TWriteTracker() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TWriteTracker::~TWriteTracker() {
  if (fd_ >= 0) ::close(fd_);
}

void TWriteTracker::Watch(const std::string& folder) {
  if (fd_ < 0 || watched_.contains(folder)) return;
  const int wd = ::inotify_add_watch(
      fd_, folder.c_str(),
      IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
  // Out of watches, or the folder went: its files count by their sizes only.
  if (wd < 0) return;
  folders_[wd] = folder;
  watched_.insert(folder);
}

void TWriteTracker::Update() {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking, so once the queue is empty read fails instead of waiting,
    // which ends the drain.
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      // Each record is the fixed header plus len bytes of padded name, so the next record starts
      // after both.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        // Closes may have been lost: nothing is known to be written.
        writing_.clear();
        continue;
      }
      const auto folder = folders_.find(event.wd);
      if (folder == folders_.end()) continue;
      // The kernel dropped the watch (for example, the folder was removed), so forgetting it lets
      // Watch add the folder again.
      if (event.mask & IN_IGNORED) {
        watched_.erase(folder->second);
        folders_.erase(folder);
        continue;
      }
      // Events on the folder itself carry no name and concern no file.
      if (event.len == 0) continue;
      const std::string path = folder->second + "/" + name;
      if (event.mask & IN_MODIFY)
        writing_.insert(path);
      else if (event.mask & (IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
        writing_.erase(path);
    }
  }
}

}  // namespace trovenix
