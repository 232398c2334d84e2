// Evening out the loudness: a measuring pass over the source, then one gain
// that brings the sound to the target with its true peak under -1 dBTP.
// Outputs are measured by the ffmpeg program's ebur128 filter.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "TaskFixture.h"
#include "engine/LoudnessGain.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

// A quiet stereo recording in AAC (about -38 LUFS, true peak -34 dBTP).
std::string QuietClip() {
  return test::MakeClip("loudness-quiet-5s.m4a",
                        "-f lavfi -i \"aevalsrc='0.012*sin(2*PI*330*t)+0.008*sin(2*PI*1250*t)*"
                        "sin(2*PI*3*t)|0.012*sin(2*PI*440*t)+0.006*sin(2*PI*2100*t)':s=48000:d=5\""
                        " -c:a aac -b:a 128k");
}

// A loud, clipped one in MP3 at 44.1 kHz (about 0 LUFS, true peak above 0 dBTP).
std::string LoudClip() {
  return test::MakeClip(
      "loudness-loud-5s.mp3",
      "-f lavfi -i \"aevalsrc='max(-0.97,min(0.97,1.8*sin(2*PI*110*t)+0.9*sin(2*PI*1500*t)*"
      "sin(2*PI*2*t)))|max(-0.97,min(0.97,1.8*sin(2*PI*165*t)+0.9*sin(2*PI*900*t)))':s=44100:d=5\""
      " -c:a libmp3lame -b:a 192k");
}

// Quiet, with loud clicks: its true peak allows far less gain than the
// target asks for.
std::string ClicksClip() {
  return test::MakeClip("loudness-clicks-5s.flac",
                        "-f lavfi -i \"aevalsrc='0.01*sin(2*PI*440*t)+if(lt(mod(t,0.5),0.0004),0.6,"
                        "0)|0.01*sin(2*PI*660*t)':s=48000:d=5\" -c:a flac");
}

struct TMeasured {
  double Lufs = 0, PeakDbtp = 0;
  bool Found = false;
};

// The integrated loudness and true peak of a file's first sound stream, from
// the summary the ebur128 filter prints.
TMeasured Measure(const std::string& file) {
  const auto result =
      test::RunCommand("ffmpeg -nostdin -nostats -hide_banner -i " + test::ShellQuote(file) +
                       " -map 0:a:0 -af ebur128=peak=true -f null - 2>&1");
  TMeasured measured;
  const std::size_t summary = result.Output.rfind("Summary:");
  if (summary == std::string::npos) return measured;
  std::istringstream lines(result.Output.substr(summary));
  bool lufs = false, peak = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    double value = 0;
    if (!(words >> name >> value)) continue;
    if (name == "I:") lufs = (measured.Lufs = value, true);
    if (name == "Peak:") peak = (measured.PeakDbtp = value, true);
  }
  measured.Found = lufs && peak;
  return measured;
}

using TOptions = std::vector<std::pair<std::string, std::string>>;

class Loudness : public test::TaskTest {
 protected:
  std::string Convert(const std::string& input, const std::string& name, const TOptions& options) {
    return ConvertInto("loudness", input, name, options);
  }
  bool LoggedPart(const std::string& part) const {
    for (const auto& line : log)
      if (line.second.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Loudness, QuietAndLoudSourcesReachEachTargetUnderTheCeiling) {
  const struct {
    const char* name;
    std::string (*source)();
    int target;
    TOptions options;
    double expected;  // the target and the volume on top
  } cases[] = {
      {"quiet-23.m4a", QuietClip, -23, {{"acodec", "aac"}}, -23},
      {"quiet-16.mp3", QuietClip, -16, {{"acodec", "libmp3lame"}}, -16},
      {"quiet-14.m4a", QuietClip, -14, {{"acodec", "aac"}}, -14},
      {"loud-23.m4a", LoudClip, -23, {{"acodec", "aac"}}, -23},
      {"loud-16.mp3", LoudClip, -16, {{"acodec", "libmp3lame"}}, -16},
      {"loud-14.opus", LoudClip, -14, {{"acodec", "libopus"}, {"ar", "48000"}}, -14},
      // A track in the asked codec is no longer copied: its sound changes.
      {"every-track-16.m4a", QuietClip, -16, {{"every_track", "0"}, {"acodec", "aac"}}, -16},
      // The volume still applies, on top of the target: twice the level.
      {"volume-16.m4a", QuietClip, -16, {{"acodec", "aac"}, {"vol", "512"}}, -16 + 6.02},
      // Mixed down to mono: measured as the encoder gets it.
      {"mono-16.m4a", LoudClip, -16, {{"acodec", "aac"}, {"ac", "1"}}, -16},
  };
  for (const auto& c : cases) {
    log.clear();
    TOptions options = c.options;
    options.emplace_back("loudness", std::to_string(c.target));
    const std::string output = Convert(c.source(), c.name, options);
    const TMeasured before = Measure(c.source());
    const TMeasured after = Measure(output);
    ASSERT_TRUE(after.Found) << c.name;
    EXPECT_NEAR(after.Lufs, c.expected, 1.0) << c.name << ", source " << before.Lufs << " LUFS";
    EXPECT_LT(after.PeakDbtp, -1.0) << c.name;
    EXPECT_TRUE(LoggedPart("Loudness of output stream #0.0: measured ")) << c.name;
    EXPECT_NEAR(test::ProbeDurationSeconds(output), 5.0, 0.1) << c.name;
  }
}

TEST_F(Loudness, TheTruePeakHoldsTheGainDown) {
  const std::string output =
      Convert(ClicksClip(), "clicks-14.m4a", {{"acodec", "aac"}, {"loudness", "-14"}});
  const TMeasured before = Measure(ClicksClip());
  const TMeasured after = Measure(output);
  ASSERT_TRUE(after.Found);
  EXPECT_LT(after.PeakDbtp, -1.0);
  // Louder than before, as far as the peak lets it, and short of the target.
  EXPECT_GT(after.Lufs, before.Lufs + 0.5);
  EXPECT_LT(after.Lufs, -14 - 10);
  EXPECT_TRUE(LoggedPart("limited by the true peak"));
}

// A cut is measured and converted to the sample where it ends: the sound 30 dB
// louder right after the end neither holds the gain down nor reaches the
// output.
TEST_F(Loudness, ACutIsMeasuredAndEndedAtItsLastSample) {
  const std::string source = test::MakeClip(
      "loudness-step-4s.wav",
      "-f lavfi -i \"aevalsrc='if(lt(t,2),0.01,0.6)*sin(2*PI*440*t)':s=48000:d=4\" -ac 2");
  const std::string output = Convert(
      source, "step-16.m4a",
      {{"acodec", "aac"}, {"ss", "0.5"}, {"to", "2"}, {"cut_ss", "exact"}, {"loudness", "-16"}});
  const TMeasured after = Measure(output);
  ASSERT_TRUE(after.Found);
  EXPECT_NEAR(after.Lufs, -16, 1.0);
  EXPECT_LT(after.PeakDbtp, -1.0);
  EXPECT_NEAR(test::ProbeDurationSeconds(output), 1.5, 0.05);
}

// A cut is measured from the sample where it starts, as it is converted: a
// loud burst right after the start, in the frame that holds the start
// (AAC's of 1024 samples from 0.992 s), holds the gain down.
TEST_F(Loudness, ACutIsMeasuredFromItsFirstSample) {
  const std::string source = test::MakeClip(
      "loudness-burst-at-start.m4a",
      "-f lavfi -i \"aevalsrc='if(between(t,1.002,1.012),0.6,0.01)*sin(2*PI*440*t)':s=32000:d=3\""
      " -c:a aac");
  const std::string output = Convert(
      source, "burst-16.m4a",
      {{"acodec", "aac"}, {"ss", "1"}, {"to", "3"}, {"cut_ss", "exact"}, {"loudness", "-16"}});
  const TMeasured after = Measure(output);
  ASSERT_TRUE(after.Found);
  EXPECT_LT(after.PeakDbtp, -1.0);
  EXPECT_TRUE(LoggedPart("limited by the true peak"));
}

TEST_F(Loudness, SilenceAndSoundlessSourcesConvertWithoutGain) {
  const std::string silent =
      test::MakeClip("loudness-silent-2s.wav", "-f lavfi -i anullsrc=r=48000:cl=stereo -t 2");
  std::string output = Convert(silent, "silent.m4a", {{"acodec", "aac"}, {"loudness", "-16"}});
  EXPECT_TRUE(task.Finished);
  EXPECT_TRUE(LoggedPart("the sound is silent, no gain is applied"));
  EXPECT_NEAR(test::ProbeDurationSeconds(output), 2.0, 0.1);

  log.clear();
  const std::string pictures = test::MakeClip(
      "loudness-no-sound-1s.mp4", "-f lavfi -i testsrc=size=160x120:rate=10 -t 1 -c:v mpeg4");
  output = Convert(pictures, "no-sound.mp4", {{"vcodec", "mpeg4"}, {"loudness", "-16"}});
  EXPECT_TRUE(task.Finished);
  EXPECT_TRUE(LoggedPart("the source has no sound"));
  EXPECT_TRUE(fs::exists(output));
}

TEST_F(Loudness, MeasuringCountsInTheProgressWhichNeverGoesBack) {
  task.ReportInterval = 0;
  std::vector<int> reports;
  int total = -1;
  const std::string output = StartInto("loudness", QuietClip(), "progress.m4a",
                                       {{"acodec", "aac"}, {"loudness", "-16"}}, [&] {
                                         task.ProgressCallback = [&](const TProgressInfo& info) {
                                           reports.push_back(info.CurrentDurationMs);
                                           total = info.TotalDurationMs;
                                         };
                                       });
  ASSERT_FALSE(task.Failed) << task.ErrorMessage;
  ASSERT_GT(total, 4900);
  ASSERT_GT(reports.size(), 4u);
  for (std::size_t i = 1; i < reports.size(); ++i)
    ASSERT_GE(reports[i], reports[i - 1]) << "report " << i;
  // Some reports come from the measuring, which takes a share of the row
  // before any sound is converted; the last one is the whole row.
  EXPECT_LE(reports.front(), total / 2);
  EXPECT_GE(reports.back(), total - 100);
  EXPECT_TRUE(fs::exists(output));
}

TEST_F(Loudness, AStopWhileMeasuringLeavesNoOutput) {
  const std::string output = StartInto(
      "loudness", QuietClip(), "stopped.m4a", {{"acodec", "aac"}, {"loudness", "-16"}}, [&] {
        // The measuring's first report asks for the stop.
        task.ProgressCallback = [&](const TProgressInfo&) { task.RequestStop(); };
      });
  EXPECT_FALSE(task.Failed) << task.ErrorMessage;
  EXPECT_FALSE(task.Finished);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(LoggedPart("Loudness of output stream"));
}

TEST_F(Loudness, TargetValues) {
  task.PrepareTask();
  for (const char* good : {"-23", "-16", "-14", "-70", "-5", "0"}) {
    EXPECT_NO_THROW(task.ParseOption("loudness", good)) << good;
    EXPECT_EQ(task.LoudnessTargetLufs, std::stod(good)) << good;
  }
  for (const char* bad : {"-4", "-71", "16", "loud", ""})
    EXPECT_ANY_THROW(task.ParseOption("loudness", bad)) << bad;
}

TEST(LoudnessGain, OneGainToTheTargetHeldUnderTheCeiling) {
  const struct {
    double target, lufs, peak, volumeDb;
    double gain;
    bool limited, silent;
  } cases[] = {
      {-16, -30, -20, 0, 14, false, false},  // reaches the target
      {-16, -8, 0.5, 0, -8, false, false},   // made quieter
      {-14, -34, -3, 0, 1.5, true, false},   // -1 - 0.5 - (-3): the peak holds it
      {-16, -30, -25, 6, 20, false, false},  // the volume on top
      {-16, -30, -25, -6, 8, false, false},  // and below
      {-16, -70, -60, 0, 0, false, true},    // silence: nothing passed the gate
      {-16, -70, -60, 6, 6, false, true},    // only the volume then
  };
  for (const auto& c : cases) {
    TLoudness measured;
    measured.Measured = true;
    measured.IntegratedLufs = c.lufs;
    measured.TruePeakDbtp = c.peak;
    const TLoudnessGain gain = PlanLoudnessGain(c.target, measured, c.volumeDb);
    EXPECT_NEAR(gain.GainDb, c.gain, 1e-9) << c.lufs << " " << c.peak << " " << c.volumeDb;
    EXPECT_EQ(gain.PeakLimited, c.limited) << c.lufs;
    EXPECT_EQ(gain.Silent, c.silent) << c.lufs;
  }
  EXPECT_TRUE(PlanLoudnessGain(-16, TLoudness{}, 0).Silent);  // no sound reached the meter
  EXPECT_NEAR(GainFactor(PlanLoudnessGain(-16, TLoudness{true, -22.0206, -20}, 0)), 2.0, 1e-3);
}

}  // namespace
}  // namespace trovenix
