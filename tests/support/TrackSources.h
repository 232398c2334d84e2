// A source with several sound and subtitle tracks, for the tests of choosing
// among them.
#pragma once

#include <string>
#include <vector>

namespace trovenix::test {

// Makes (once per build tree) a Matroska clip of 1.5 s, 320x180 at 25 fps,
// as film.mkv in the fixture folder named (so that only the files a test
// puts there lie beside it), with:
//   sound 1: "eng", mono 440 Hz;  sound 2: "fra", mono 660 Hz at 44.1 kHz;
//   sound 3: 5.1, titled "Surround";
//   subtitle 1: "eng" SubRip "Hello" from 0.2 to 0.9 s;
//   subtitle 2: "deu" ASS "Second", forced, from 0.5 to 1.2 s;
//   subtitle 3: DVD subtitles (pictures), a bar from 0.2 to 0.6 s and from
//   1.0 to 1.4 s.
// Returns its path.
std::string MakeTrackSource(const std::string& folder);

// Writes a SubRip file beside a source saying "Beside" from 0.3 to 1.1 s;
// returns its path.
std::string WriteSubtitleBeside(const std::string& source, const std::string& name);

// The streams of a file in order, as "video h264", "audio aac 1 eng",
// "subtitle ass deu" (codec, channels for sound, language when tagged).
std::vector<std::string> StreamsOf(const std::string& file);

// The checksum of each decoded picture of a file's first video stream.
std::vector<std::string> PictureChecksums(const std::string& file);

}  // namespace trovenix::test
