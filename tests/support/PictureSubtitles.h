// Subtitles made of pictures (DVD subtitles), which the ffmpeg program cannot
// make from text.
#pragma once

#include <string>

namespace trovenix::test {

// Makes (once per build tree) a Matroska file holding only a DVD subtitle
// stream for a picture of width by height: a bar shown from 0.2 to 0.6 s and
// again from 1.0 to 1.4 s. Returns its path; fails the test when it cannot.
std::string MakePictureSubtitles(const std::string& name, int width, int height);

}  // namespace trovenix::test
