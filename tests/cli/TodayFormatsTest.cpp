// Today's formats through trovenix-convert's batch mode: each entry's output
// holds the codec, profile, picture format, tag and sound it promises, has
// its index where it says, decodes without an error and keeps sound and
// picture together.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/DamagedMedia.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

// A title, a creation time and two chapters, as films carry them.
std::string FilmFacts() {
  return test::WriteFixture("today-facts.txt",
                            ";FFMETADATA1\ntitle=A Day Out\ncreation_time=2024-05-01T12:00:00Z\n"
                            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=Arrival\n"
                            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1000\ntitle=Departure\n");
}

std::string EightBitFilm() {
  return test::MakeClip("today-h264-film.mp4",
                        "-f lavfi -i testsrc2=s=640x360:r=25:d=1 -f lavfi "
                        "-i sine=sample_rate=48000:d=1 -i " +
                            ShellQuote(FilmFacts()) +
                            " -map 0 -map 1 -map_metadata 2 -map_chapters 2 -ac 2 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p -color_primaries bt709 "
                            "-color_trc bt709 -colorspace bt709 -c:a aac -shortest");
}

std::string TenBitFilm() {
  return test::MakeClip("today-hevc10-film.mkv",
                        "-f lavfi -i testsrc2=s=640x360:r=25:d=1 -f lavfi "
                        "-i sine=sample_rate=44100:d=1 -i " +
                            ShellQuote(FilmFacts()) +
                            " -map 0 -map 1 -map_metadata 2 -map_chapters 2 -ac 2 -c:v libx265 "
                            "-preset ultrafast -x265-params log-level=error -pix_fmt yuv420p10le "
                            "-color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc "
                            "-c:a aac -shortest");
}

// "0.codec_name" -> "h264" for every stream of the file, "format.tags.title"
// and "chapters.chapter.0.tags.title" for the file.
std::map<std::string, std::string> Probe(const std::string& file) {
  const auto result = test::RunCommand(
      "ffprobe -v error -of flat=s=. -show_entries "
      "stream=codec_type,codec_name,profile,pix_fmt,codec_tag_string,channels,sample_rate,"
      "start_time,color_primaries,color_transfer,color_space:format_tags=title,creation_time:"
      "chapter_tags=title " +
      ShellQuote(file) + " 2>/dev/null");
  std::map<std::string, std::string> facts;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    std::string key = line.substr(0, equals);
    if (key.rfind("streams.stream.", 0) == 0) key = key.substr(15);
    facts[key] = value;
  }
  return facts;
}

struct TEntryCase {
  int Pos;
  std::string Ext, Video, Profile8, Profile10, Tag, Audio;
  bool TenBitKept;
  bool IndexFirst;
};

TEST(TodayFormats, EachEntryGivesWhatItPromises) {
  const std::string eight = EightBitFilm(), ten = TenBitFilm();
  const TEntryCase cases[] = {
      {34, "mp4", "h264", "High", "High", "avc1", "aac", false, true},
      {35, "mp4", "hevc", "Main", "Main 10", "hvc1", "aac", true, true},
      {36, "mkv", "av1", "Main", "Main", "", "opus", true, false},
      {37, "webm", "vp9", "Profile 0", "Profile 2", "", "opus", true, false},
  };
  for (const TEntryCase& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.Pos));
    const fs::path dir = test::FixturePath("today-formats") + "/entry-" + std::to_string(c.Pos);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto run =
        test::RunCommand(std::string(TROVENIX_CONVERT) + " --format " + std::to_string(c.Pos) +
                         " --jobs 1 --output-dir " + ShellQuote(dir.string()) + " " +
                         ShellQuote(eight) + " " + ShellQuote(ten) + " 2>&1");
    ASSERT_EQ(run.Status, 0) << run.Output;
    for (const std::string& source : {eight, ten}) {
      const bool deep = source == ten;
      const std::string output =
          (dir / fs::path(source).filename().replace_extension("." + c.Ext)).string();
      SCOPED_TRACE(output);
      auto facts = Probe(output);
      EXPECT_EQ(facts["0.codec_type"], "video");
      EXPECT_EQ(facts["0.codec_name"], c.Video);
      EXPECT_EQ(facts["0.profile"], deep ? c.Profile10 : c.Profile8);
      EXPECT_EQ(facts["0.pix_fmt"], deep && c.TenBitKept ? "yuv420p10le" : "yuv420p");
      if (!c.Tag.empty()) {
        EXPECT_EQ(facts["0.codec_tag_string"], c.Tag);
      }
      EXPECT_EQ(facts["1.codec_type"], "audio");
      EXPECT_EQ(facts["1.codec_name"], c.Audio);
      EXPECT_EQ(facts["1.channels"], "2");
      if (c.Audio == "opus") {
        EXPECT_EQ(facts["1.sample_rate"], "48000");
      }
      // Sound and picture start together.
      EXPECT_NEAR(std::atof(facts["0.start_time"].c_str()),
                  std::atof(facts["1.start_time"].c_str()), 0.045);
      if (c.IndexFirst) {
        const std::string bytes = test::ReadBytes(output);
        EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
      }
      const auto decoded =
          test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) + " -f null - 2>&1");
      EXPECT_EQ(decoded.Status, 0);
      EXPECT_EQ(decoded.Output, "");
      EXPECT_NEAR(test::ProbeDurationSeconds(output), 1.0, 0.1);
      // The source's colours, title, creation time and chapters.
      EXPECT_EQ(facts["0.color_primaries"], deep ? "bt2020" : "bt709");
      EXPECT_EQ(facts["0.color_transfer"], deep ? "smpte2084" : "bt709");
      EXPECT_EQ(facts["0.color_space"], deep ? "bt2020nc" : "bt709");
      EXPECT_EQ(facts["format.tags.title"], "A Day Out");
      EXPECT_EQ(facts["chapters.chapter.0.tags.title"], "Arrival");
      EXPECT_EQ(facts["chapters.chapter.1.tags.title"], "Departure");
    }
  }
}

}  // namespace
}  // namespace trovenix
