// Options of one encoder or one muxer ("crf:v", "movflags:f"): handed to the
// library as the encoder opens and the header is written, so that a codec's
// or a container's own options reach it; a name it does not know fails the
// task before anything is written.
#include <filesystem>

#include "TaskFixture.h"
#include "support/DamagedMedia.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

std::string Source() {
  return test::MakeClip("h264-aac48-2s.mp4",
                        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi "
                        "-i sine=frequency=440:sample_rate=48000 -ac 2 -t 2 -c:v libx264 "
                        "-preset ultrafast -c:a aac -shortest");
}

class ScopedOptions : public test::TaskTest {};

TEST_F(ScopedOptions, ReachTheEncoderAndTheMuxer) {
  const std::string output = ConvertInto("scoped-options", Source(), "crf-faststart.mp4",
                                         {{"vcodec", "libx264"},
                                          {"pix_fmt", "yuv420p"},
                                          {"crf:v", "30"},
                                          {"preset:v", "veryfast"},
                                          {"profile:v", "high"},
                                          {"acodec", "aac"},
                                          {"movflags:f", "+faststart"}});
  const std::string bytes = test::ReadBytes(output);
  // The encoder writes its settings into the stream.
  EXPECT_NE(bytes.find("rc=crf"), std::string::npos);
  EXPECT_NE(bytes.find("crf=30.0"), std::string::npos);
  // The index before the media data.
  ASSERT_NE(bytes.find("mdat"), std::string::npos);
  EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
  const auto profile = test::RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries stream=profile -of csv=p=0 " +
      test::ShellQuote(output));
  EXPECT_EQ(profile.Output, "High\n");
}

TEST_F(ScopedOptions, AnUnknownNameFailsBeforeAnythingIsWritten) {
  const struct {
    const char* Name;
    std::string Error;
  } cases[] = {
      {"nosuch:v", "Encoder libx264 has no option \"nosuch\" (output stream #0.0)"},
      {"nosuch:a", "Encoder aac has no option \"nosuch\" (output stream #0.1)"},
      {"nosuch:f", "Muxer mp4 has no option \"nosuch\" (output file #0)"},
      // An option of another encoder is no option of this one.
      {"row-mt:v", "Encoder libx264 has no option \"row-mt\" (output stream #0.0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string output = StartInto("scoped-options", Source(), "unknown.mp4",
                                         {{"vcodec", "libx264"}, {"acodec", "aac"}, {c.Name, "1"}});
    EXPECT_TRUE(task.Failed);
    EXPECT_EQ(task.ErrorMessage, c.Error);
    EXPECT_FALSE(fs::exists(output));
  }
}

}  // namespace
}  // namespace trovenix
