// A later start's side of the door of DBusOpenFiles.h: the paths go to the
// running window, if there is one.
#pragma once

#include <QDBusConnection>
#include <string>
#include <vector>

namespace trovenix {

enum class THandOver {
  // The running window took the paths.
  Taken,
  // No bus, or no window owns the name: this start opens a window of its own.
  NoWindow,
  // A window owns the name but did not take the paths (it was closing, or did
  // not answer in time).
  Refused,
};

// Hands the paths (absolute) to the window that owns the name. Waits for the
// answer up to timeoutMs (-1: the bus's default), serving events meanwhile.
THandOver HandOverPaths(const QDBusConnection& connection, const std::vector<std::string>& paths,
                        int timeoutMs = -1);

}  // namespace trovenix
