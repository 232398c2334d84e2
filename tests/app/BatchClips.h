// What the window tests of a batch's course share: clips that take a while to
// convert to the PS3 720P format (H.264), so that several progress reports
// come while a row converts, and the time left as the status bar shows it.
#pragma once

#include <QString>
#include <regex>
#include <string>

#include "support/Fixtures.h"

namespace trovenix::test {

inline std::string Clip720(int seconds) {
  const std::string s = std::to_string(seconds);
  return MakeClip("timeleft-1280x720-" + s + "s.mp4",
                  "-f lavfi -i testsrc=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 -t " +
                      s + " -c:v libx264 -preset ultrafast -c:a aac");
}

// "Left 00:05, all 00:18" with both figures known.
inline bool ShowsBothFigures(const QString& text) {
  static const std::regex pattern(
      "^Left (?:[0-9]+:)?[0-9]{2}:[0-9]{2}, all (?:[0-9]+:)?[0-9]{2}:[0-9]{2}$");
  return std::regex_match(text.toStdString(), pattern);
}

}  // namespace trovenix::test
