// The entries that fit a size: their lists and caption, the plan's input from
// the choices, the options of each pass, and the estimated sizes of every
// kind of entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileSteps.h"
#include "profiles/FitFormats.h"
#include "profiles/OptionBuilders.h"
#include "profiles/OutputSizeEstimate.h"
#include "profiles/RowOptions.h"

namespace trovenix {
namespace {

using test::Choose;
using test::WithFormat;

// Positions in the output-format list of the two entries that fit a file to a size.
constexpr int FitH264Position = 52;
constexpr int FitVP9Position = 53;

// Both fit entries relabel the bit rate box as a target size, load the sizes from 8 MB to 2 GB,
// pick 10 MB, and start the size, rate and channel boxes at Auto, Original and Stereo.
TEST(FitFormats, EntriesLoadTheTargetSizesAndTheirCaption) {
  for (const int position : {FitH264Position, FitVP9Position}) {
    SCOPED_TRACE(position);
    const TProfileState state = WithFormat(position);
    EXPECT_EQ(state.LabelVideoBitrate, "Target Size :");
    EXPECT_EQ(state.ComboVideoBitrate.Items,
              (std::vector<std::string>{"8 MB", "10 MB", "25 MB", "50 MB", "100 MB", "250 MB",
                                        "500 MB", "1 GB", "2 GB"}));
    EXPECT_EQ(state.ComboVideoBitrate.Text(), "10 MB");
    EXPECT_EQ(state.ComboVideoSize.Items.front(), "Auto");
    EXPECT_EQ(state.ComboVideoSize.Text(), "Auto");
    EXPECT_EQ(state.ComboVideoFramerate.Text(), "Original");
    EXPECT_EQ(state.ComboAudioChannels.Text(), "Stereo");
    EXPECT_TRUE(state.ComboVideoBitrate.Enabled);
  }
  // The two entries differ only in the container they write.
  EXPECT_EQ(WithFormat(FitH264Position).OutputExtension, "MP4");
  EXPECT_EQ(WithFormat(FitVP9Position).OutputExtension, "WEBM");
  // The caption goes back with the next entry.
  EXPECT_EQ(WithFormat(34).LabelVideoBitrate, "Video Quality : ");
}

TEST(FitFormats, TargetSizesAreMillionsOfBytes) {
  // Sizes count in decimal units: 8 MB is 8 × 10^6 bytes and 2 GB is 2 × 10^9 bytes.
  EXPECT_EQ(TargetSizeChoice("8 MB"), 8'000'000);
  EXPECT_EQ(TargetSizeChoice("250 MB"), 250'000'000);
  EXPECT_EQ(TargetSizeChoice("2 GB"), 2'000'000'000);
  // An empty text, a missing number or unit, zero, a negative size, a lowercase unit, a trailing
  // space and 5000 GB all throw TConvertError.
  for (const char* refused : {"", "MB", "0 MB", "-5 MB", "10", "10 mb", "10 MB ", "5000 GB"})
    EXPECT_THROW(TargetSizeChoice(refused), TConvertError) << refused;
}

TEST(FitFormats, ChoicesBecomeThePlansInput) {
  TProfileState state = WithFormat(FitH264Position);
  // Code 114 is the H.264 fit, the same number the pass test maps to libx264. The default choices
  // are a 10 MB target, Auto size (no line limit), Original rate (0) and 128 kb/s stereo.
  TFitChoices choices = FitChoicesOf(114, state);
  EXPECT_EQ(choices.TargetBytes, 10'000'000);
  EXPECT_EQ(choices.MaxLines, 0);
  EXPECT_FALSE(choices.FixedLines);
  EXPECT_EQ(choices.MaxFrameRate, 0);
  EXPECT_EQ(choices.SoundBitrate, 128000);
  EXPECT_EQ(choices.SoundChannels, 2);

  Choose(state, "ComboVideoBitrate", "1 GB");
  Choose(state, "ComboVideoSize", "720p");
  Choose(state, "ComboVideoFramerate", "25 fps");
  Choose(state, "ComboAudioChannels", "Original");
  choices = FitChoicesOf(114, state);
  EXPECT_EQ(choices.TargetBytes, 1'000'000'000);
  // Choosing "720p" sets the limit to 720 lines and fixes it. A channel choice of "Original"
  // becomes 0.
  EXPECT_EQ(choices.MaxLines, 720);
  EXPECT_TRUE(choices.FixedLines);
  EXPECT_EQ(choices.MaxFrameRate, 25);
  EXPECT_EQ(choices.SoundChannels, 0);

  // "Original" keeps the source's lines, whatever they are.
  Choose(state, "ComboVideoSize", "Original");
  // The source is 600 s of 1920x1080 at 30 fps with sound. A plan with 0 lines keeps the source's
  // height.
  const TFitPlan plan = PlanFit({600, 1920, 1080, 30, true}, FitChoicesOf(114, state));
  EXPECT_TRUE(plan.Fits);
  EXPECT_EQ(plan.Lines, 0);
  // The lambda works on a copy, so the 8 MB choice never reaches state.
  const TFitPlan small = PlanFit({600, 1920, 1080, 30, true}, FitChoicesOf(114, [&] {
                                   TProfileState tight = state;
                                   Choose(tight, "ComboVideoBitrate", "8 MB");
                                   return tight;
                                 }()));
  EXPECT_FALSE(small.Fits);
  // 8 MB cannot hold ten minutes, so the plan fails and its reason names the smallest target that
  // would fit.
  EXPECT_EQ(small.Reason, "10 min of video cannot fit into 8 MB; at least 186 MB is needed");
}

// The extra option lines as a list, for finding one.
bool HasLine(const TOutputOptions& options, const std::string& line) {
  // Putting a newline around both the options and the line makes only whole lines match, including
  // the first and the last. "crf:v=23" is not found inside "crf:v=230".
  return ("\n" + options.ExtOptions + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST(FitFormats, EachPassAsksTheEncoderForItsPart) {
  // The plan is set by hand: 540 lines, 30 fps, 1.5 Mbit/s of video and 96 kb/s of mono sound.
  TFitPlan plan;
  plan.Fits = true;
  plan.Lines = 540;
  plan.FrameRate = 30;
  plan.VideoBitrate = 1'500'000;
  plan.SoundBitrate = 96000;
  plan.SoundChannels = 1;
  const TProfileState h264 = WithFormat(FitH264Position);
  const TProfileState vp9 = WithFormat(FitVP9Position);
  // Each case lists the option lines that must appear and those that must not, and says whether
  // the pass carries sound. First passes have no sound and no faststart flag.
  const struct {
    const char* Title;
    const TProfileState& State;
    int Code;
    TFitPassKind Kind;
    std::vector<std::string> Lines, Absent;
    bool Sound;
  } cases[] = {
      {"H.264 first pass: the standard quality, measured",
       h264,
       114,
       TFitPassKind::fpFirst,
       {"crf:v=23", "b:v=0", "pass=1", "passlogfile=/t/pass", "stats:v=/t/pass-x264.log",
        "fit_lines=540", "max_r=30", "preset:v=medium"},
       {"movflags:f=+faststart"},
       false},
      {"H.264 at the planned bit rate",
       h264,
       114,
       TFitPassKind::fpBitrate,
       {"b:v=1500000", "pass=2", "passlogfile=/t/pass", "stats:v=/t/pass-x264.log",
        "movflags:f=+faststart", "map_chapters=0"},
       {"crf:v=23"},
       true},
      {"H.264 at the standard quality",
       h264,
       114,
       TFitPassKind::fpQuality,
       {"crf:v=23", "b:v=0", "fit_lines=540"},
       {"pass=1", "pass=2"},
       true},
      {"VP9 first pass",
       vp9,
       115,
       TFitPassKind::fpFirst,
       {"b:v=1500000", "crf:v=33", "pass=1", "passlogfile=/t/pass", "row-mt:v=1"},
       {"stats:v=/t/pass-x264.log"},
       false},
      {"VP9 at the planned bit rate, never above the standard quality",
       vp9,
       115,
       TFitPassKind::fpBitrate,
       {"b:v=1500000", "crf:v=33", "pass=2"},
       {"movflags:f=+faststart", "keep_timing=1"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    TOutputOptions options = RowOutputOptions(c.State, "1920x1080", "00:01:00");
    // The pass is given its kind, the video bit rate and the prefix of its log files.
    BuildFitPassOptions(c.Code, c.State, plan, {c.Kind, plan.VideoBitrate, "/t/pass"}, options);
    // Code 114 gives libx264 and 115 gives libvpx-vp9.
    EXPECT_EQ(options.VideoCodec, c.Code == 114 ? "libx264" : "libvpx-vp9");
    for (const std::string& line : c.Lines) EXPECT_TRUE(HasLine(options, line)) << line;
    for (const std::string& line : c.Absent) EXPECT_FALSE(HasLine(options, line)) << line;
    EXPECT_EQ(options.DisableAudio, !c.Sound);
    // The passes that carry sound take the plan's rate and channel count rather than the entry's
    // own.
    if (c.Sound) {
      EXPECT_EQ(options.AudioCodec, c.Code == 114 ? "aac" : "libopus");
      EXPECT_EQ(options.AudioBitrate, 96000);
      EXPECT_EQ(options.AudioChannels, 1);
    }
  }
}

TEST(OutputSizeEstimate, EveryKindOfEntry) {
  // The facts are read from the list's cells: size, frame rate, length text and file size in
  // bytes.
  TSourceFacts minute = SourceFactsOfCells("1280x720", "25", "00:01:00", 123'456'789);
  TSourceFacts silent = minute;
  silent.HasSound = false;
  const TSourceFacts unknown = SourceFactsOfCells("1280x720", "25", "Unknown", 123'456'789);
  TProfileState ipod = WithFormat(0);
  const TOutputOptions ipodOptions = RowOutputOptions(ipod, "1280x720", "00:01:00");
  // One minute of the entry's video and audio bits. The expected bytes below add 2% and round to
  // the nearest byte with +0.5 before cutting to an integer.
  const double ipodBits = (ipodOptions.VideoBitrate + ipodOptions.AudioBitrate) * 60.0;
  const struct {
    const char* Title;
    TProfileState State;
    TSourceFacts Source;
    std::optional<std::int64_t> Bytes;
  } cases[] = {
      {"a design entry: its bit rates", ipod, minute,
       static_cast<std::int64_t>(ipodBits / 8 * 1.02 + 0.5)},
      {"a source without sound", ipod, silent,
       static_cast<std::int64_t>(ipodOptions.VideoBitrate * 60.0 / 8 * 1.02 + 0.5)},
      {"a fit entry: the planned share of the target", WithFormat(FitH264Position), minute,
       9'700'000},
      {"the copy of every stream: the source's size", WithFormat(44), minute, 123'456'789},
      {"a quality entry: none", WithFormat(34), minute, std::nullopt},
      {"a lossless entry: none", WithFormat(48), minute, std::nullopt},
      {"Opus: its bit rate", WithFormat(47), minute,
       static_cast<std::int64_t>(128000 * 60.0 / 8 * 1.02 + 0.5)},
      {"an unknown length: none", ipod, unknown, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(EstimateOutputBytes(c.State, c.Source), c.Bytes);
  }
}

TEST(OutputSizeEstimate, CellsAndTexts) {
  const TSourceFacts facts = SourceFactsOfCells("640x360", "29.97", "01:02:03", 42);
  EXPECT_EQ(facts.Width, 640);
  EXPECT_EQ(facts.Height, 360);
  EXPECT_DOUBLE_EQ(facts.FrameRate, 29.97);
  EXPECT_DOUBLE_EQ(facts.DurationSeconds, 3723.0);
  EXPECT_EQ(facts.FileBytes, 42);
  // Sizes and rates that cannot be read all give 0.
  for (const auto& [size, rate, duration] :
       {std::tuple{" ", " ", "00:00:10"}, std::tuple{"x", "Unknown", "10"},
        std::tuple{"640x", "", "00:00:1x"}}) {
    const TSourceFacts odd = SourceFactsOfCells(size, rate, duration, -1);
    EXPECT_EQ(odd.Width, 0) << size;
    EXPECT_EQ(odd.FrameRate, 0.0) << rate;
  }
  // The length is read on its own: a readable "00:00:10" still gives 10 s next to unreadable
  // cells, while "00:00:1x" gives 0.
  EXPECT_DOUBLE_EQ(SourceFactsOfCells(" ", " ", "00:00:10", -1).DurationSeconds, 10.0);
  EXPECT_EQ(SourceFactsOfCells(" ", " ", "00:00:1x", -1).DurationSeconds, 0.0);

  // Estimates use decimal units with up to two decimals: 850,000 bytes is "850 kB" and
  // 1,250,000,000 is "1.25 GB". No estimate gives an empty text.
  EXPECT_EQ(EstimatedSizeText(std::nullopt), "");
  EXPECT_EQ(EstimatedSizeText(850'000), "850 kB");
  EXPECT_EQ(EstimatedSizeText(9'700'000), "9.7 MB");
  EXPECT_EQ(EstimatedSizeText(1'250'000'000), "1.25 GB");
  EXPECT_EQ(EstimatedSumStatusText(19'400'000), "Estimated Size : 19.4 MB");
  EXPECT_EQ(EstimatedSumStatusText(std::nullopt), "");
}

}  // namespace
}  // namespace trovenix
