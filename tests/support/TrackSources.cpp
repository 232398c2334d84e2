/*
 * Builds a film with several audio and subtitle tracks for track-choice tests, and reads back what
 * a file holds. MakeTrackSource muxes a test video, three tones, two text subtitle files and the
 * picture subtitles into one shared clip, then copies it into a named fixture folder. StreamsOf
 * and PictureChecksums describe output files through ffprobe and ffmpeg, so tests can compare
 * them.
 */
#include "support/TrackSources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/Fixtures.h"
#include "support/PictureSubtitles.h"

namespace fs = std::filesystem;

namespace trovenix::test {

std::string MakeTrackSource(const std::string& folder) {
  const std::string pictures = MakePictureSubtitles("tracks-dvd-subtitles.mkv", 320, 180);
  const std::string first =
      WriteFixture("tracks-first.srt", "1\n00:00:00,200 --> 00:00:00,900\nHello\n\n");
  const std::string second =
      WriteFixture("tracks-second.srt", "1\n00:00:00,500 --> 00:00:01,200\nSecond\n\n");
  // Seven inputs, each mapped once: the video; tones of 440, 660 and 880 Hz, the last one 5.1; the
  // two text subtitles; and the DVD pictures. The texts become SRT and ASS, and the pictures are
  // copied as they are.
  const std::string made = MakeClip(
      "tracks-film.mkv",
      "-f lavfi -i testsrc2=s=320x180:r=25:d=1.5 "
      "-f lavfi -i sine=f=440:sample_rate=48000:d=1.5 "
      "-f lavfi -i sine=f=660:sample_rate=44100:d=1.5 "
      "-f lavfi -i sine=f=880:sample_rate=48000:d=1.5,aformat=channel_layouts=5.1 -i " +
          ShellQuote(first) + " -i " + ShellQuote(second) + " -i " + ShellQuote(pictures) +
          " -map 0 -map 1 -map 2 -map 3 -map 4 -map 5 -map 6 -c:v libx264 -preset ultrafast "
          "-pix_fmt yuv420p -c:a aac -c:s:0 srt -c:s:1 ass -c:s:2 copy "
          "-metadata:s:a:0 language=eng -metadata:s:a:1 language=fra "
          "-metadata:s:a:2 title=Surround -metadata:s:s:0 language=eng "
          "-metadata:s:s:1 language=deu -disposition:s:0 0 -disposition:s:1 forced");
  const fs::path path = fs::path(FixturePath(folder)) / "film.mkv";
  // Each folder gets its own copy, made once, so a test can put files beside it without touching
  // another test's source.
  if (fs::exists(path)) return path.string();
  fs::create_directories(path.parent_path());
  // Copied under a private name, then renamed, as the clip was made.
  const fs::path temp = path.string() + ".tmp" + std::to_string(getpid());
  std::error_code error;
  // Errors are stored, not thrown; a failed copy fails the test, but the path is still returned.
  fs::copy_file(made, temp, fs::copy_options::overwrite_existing, error);
  EXPECT_FALSE(error) << error.message();
  fs::rename(temp, path, error);
  return path.string();
}

std::string WriteSubtitleBeside(const std::string& source, const std::string& name) {
  const std::string path = (fs::path(source).parent_path() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << "1\n00:00:00,300 --> 00:00:01,100\nBeside\n\n";
  return path;
}

std::vector<std::string> StreamsOf(const std::string& file) {
  std::vector<std::string> streams;
  // "aac,audio,1,eng", "ass,subtitle,deu", "h264,video"
  for (const auto& parts :
       ProbeStreamFields(file, "stream=codec_type,codec_name,channels:stream_tags=language")) {
    if (parts.size() < 2) continue;
    // ffprobe writes the codec name before the type, so swapping the two puts the type first, e.g.
    // "aac,audio,1,eng" becomes "audio aac 1 eng".
    std::string entry = parts[1] + " " + parts[0];
    for (std::size_t i = 2; i < parts.size(); ++i)
      if (!parts[i].empty() && parts[i] != "und") entry += " " + parts[i];
    streams.push_back(entry);
  }
  return streams;
}

std::vector<std::string> PictureChecksums(const std::string& file) {
  const auto result = RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(file) +
                                 " -map 0:v:0 -f framemd5 - 2>/dev/null");
  std::vector<std::string> sums;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') sums.push_back(line.substr(line.rfind(',') + 1));
  return sums;
}

}  // namespace trovenix::test
