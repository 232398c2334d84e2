// A cut of the source by an output start time ("ss"), an end ("to") and how
// the start is reached ("cut_ss"): measured on a clip whose pictures and
// sound tell their time.
#include <string>
#include <utility>
#include <vector>

#include "TaskFixture.h"
#include "support/CutMeasures.h"

namespace trovenix {
namespace {

class Cut : public test::TaskTest {};

TEST_F(Cut, ReencodedCutIsExactToThePictureAndKeepsTheSoundInStep) {
  const std::string source = test::TellingClip();
  // Decoding from the beginning and seeking first give the same cut.
  for (const char* start : {static_cast<const char*>("exact"), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(start ? start : "decoded from the beginning");
    std::vector<std::pair<std::string, std::string>> options = {
        {"ss", "2.5"}, {"to", "6"}, {"vcodec", "libx264"}, {"acodec", "aac"}};
    if (start) options.emplace_back("cut_ss", start);
    const std::string output = ConvertInto("cut-out", source, "exact.mp4", options);
    const double picture = 1.0 / test::TellingClipRate;
    EXPECT_EQ(test::FirstPictureOf(source, output), 50);  // the source's picture at 2.5 s
    EXPECT_NEAR(test::PictureCount(output), 3.5 * test::TellingClipRate, 1);
    EXPECT_NEAR(test::ProbeDurationSeconds(output), 3.5, picture);
    EXPECT_NEAR(test::SoundOnsetSeconds(output), test::TellingClipToneAt - 2.5, picture);
    EXPECT_EQ(task.TotalDurationMs, 3500);
  }
}

// The sound of a cut starts at the sample where the cut does, also when the
// start falls inside a decoded frame: the tone that begins 5 ms after the
// start lies in the frame that holds the start (AAC's of 1024 samples from
// 0.992 s, MP3's of 1152 from 0.972 s), which the output must neither lose
// nor move. A sought source is read from a little before the start: the
// frames the decoder gives first after the jump would come out faded in or
// silent.
TEST_F(Cut, SoundStartsAtTheSampleWhereTheCutStarts) {
  constexpr int Rate = 32000;
  const std::string tone =
      "-f lavfi -i \"aevalsrc='if(gte(t,1.005),0.5*cos(2*PI*440*(t-1.005)),0)':"
      "s=32000:d=3\"";
  const std::string aac = test::MakeClip("tone-at-1005ms.m4a", tone + " -c:a aac");
  const std::string mp3 = test::MakeClip("tone-at-1005ms.mp3", tone + " -c:a libmp3lame");
  const struct {
    const char* name;
    const std::string& source;
    const char* cutStart;  // none: decoded from the beginning
    const char* end;
    const char* codec;
    double seconds;
    double within;  // of the length
  } cases[] = {
      {"aac-sought.wav", aac, "exact", "2", "pcm_s16le", 1.0, 3.0 / Rate},
      {"aac-decoded.wav", aac, nullptr, "2", "pcm_s16le", 1.0, 3.0 / Rate},
      {"mp3-sought.wav", mp3, "exact", "2", "pcm_s16le", 1.0, 3.0 / Rate},
      // A cut shorter than the frame it lies in.
      {"aac-inside-one-frame.wav", aac, "exact", "1.015", "pcm_s16le", 0.015, 3.0 / Rate},
      // Re-encoded, the length is the range's to within a frame of the encoder.
      {"mp3-sought.m4a", mp3, "exact", "2", "aac", 1.0, 1024.0 / Rate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> options = {
        {"ss", "1"}, {"to", c.end}, {"acodec", c.codec}};
    if (c.cutStart) options.emplace_back("cut_ss", c.cutStart);
    const std::string output = ConvertInto("cut-out", c.source, c.name, options);
    EXPECT_NEAR(test::SoundOnsetSeconds(output, Rate), 0.005, 3.0 / Rate);
    EXPECT_NEAR(test::SoundSeconds(output, Rate), c.seconds, c.within);
  }
}

TEST_F(Cut, CopiedPicturesStartAtTheKeyPictureBeforeTheStartAndSaySo) {
  const std::string source = test::TellingClip();
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> options;
  } cases[] = {
      {"copy-all.mkv", {{"copy_all", "1"}}},
      {"copy-video.mp4", {{"vcodec", "copy"}, {"acodec", "aac"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto options = c.options;
    options.insert(options.end(), {{"ss", "2.5"}, {"to", "6"}, {"cut_ss", "key"}});
    const std::string output = ConvertInto("cut-out", source, c.name, options);
    const double picture = 1.0 / test::TellingClipRate;
    // The key pictures lie at whole seconds: the copy starts at 2 s.
    EXPECT_EQ(test::FirstPictureOf(source, output), 40);
    EXPECT_NEAR(test::SoundOnsetSeconds(output), test::TellingClipToneAt - 2.0, picture);
    // Up to the end, give or take the pictures decoded before they are shown.
    EXPECT_NEAR(test::ProbeDurationSeconds(output), 4.0, 3 * picture);
    EXPECT_TRUE(
        Logged("Copied pictures start at the key picture at 2.000 s, 0.500 s before the "
               "start of the range (2.500 s)"));
  }
}

// Without "cut_ss" an output start time is reached by decoding; a copied
// stream then starts at its first key picture after it, moved to the start
// of the output as the encoded ones are.
TEST_F(Cut, AnOutputStartTimeMovesCopiedStreamsToTheStartToo) {
  const std::string source = test::TellingClip();
  const std::string output =
      ConvertInto("cut-out", source, "late-copy.mkv",
                  {{"ss", "2.5"}, {"vcodec", "copy"}, {"acodec", "copy"}, {"to", "8"}});
  EXPECT_EQ(test::FirstPictureOf(source, output), 60);  // the key picture at 3 s
  EXPECT_NEAR(test::ProbeDurationSeconds(output), 5.5, 3.0 / test::TellingClipRate);
  EXPECT_EQ(task.TotalDurationMs, 5500);
}

TEST_F(Cut, AnEndBeyondTheSourceStopsAtItsEnd) {
  const std::string source = test::TellingClip();
  const std::string output = ConvertInto("cut-out", source, "to-the-end.mp4",
                                         {{"ss", "8"}, {"to", "12"}, {"cut_ss", "exact"}});
  EXPECT_NEAR(test::ProbeDurationSeconds(output), 2.0, 1.0 / test::TellingClipRate);
  EXPECT_EQ(task.TotalDurationMs, 2000);
}

TEST_F(Cut, CutsThatCannotBeMadeFailWithTheReason) {
  const std::string source = test::TellingClip();
  const struct {
    const char* start;
    const char* end;
    const char* error;
  } cases[] = {
      {"12", "14", "The range starts at 12.000 s, at or after the end of the source (10.000 s)"},
      {"5", "4", "The range ends at 4.000 s, not after its start (5.000 s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    StartInto("cut-out", source, "refused.mp4",
              {{"ss", c.start}, {"to", c.end}, {"cut_ss", "exact"}});
    EXPECT_TRUE(task.Failed);
    EXPECT_NE(task.ErrorMessage.find(c.error), std::string::npos) << task.ErrorMessage;
  }
  task.PrepareTask();
  EXPECT_THROW(task.ParseOption("cut_ss", "nearly"), FFmpegException);
}

}  // namespace
}  // namespace trovenix
