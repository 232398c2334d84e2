/*
 * Builds the choice lists and encoder options of the two fit entries: H.264 with AAC, and VP9 with
 * Opus. FitChoicesOf reads the chosen target size, height, frame rate and sound from the state
 * into the plan's input. BuildFitPassOptions turns a plan and one pass into output options as
 * engine lines. BuildFitOptions uses the same path with a single quality pass and a plan taken
 * only from the chosen limits.
 */
#include "profiles/FitFormats.h"

#include <charconv>
#include <limits>

#include "profiles/OptionBuilders.h"
#include "profiles/TodayOptionLines.h"

namespace trovenix {
namespace {

using Items = std::vector<std::string>;
using A = TListAction;

// The rate factor of "Standard Quality" of today's H.264 and VP9 entries; a
// fit never spends more bits than it does.
constexpr int X264StandardQuality = 23;
constexpr int VP9StandardQuality = 33;

constexpr const char* X264Lines = "preset:v=medium\nprofile:v=high";
constexpr const char* VP9Lines = "deadline:v=good\ncpu-used:v=4\nrow-mt:v=1";

// Any code other than the H.264 fit code is treated as VP9 throughout the file.
bool IsH264(int profileCode) {
  return profileCode == FitH264ProfileCode;
}

std::string Number(std::int64_t value) {
  return std::to_string(value);
}

}  // namespace

TChoiceListPlan FitChoiceLists(int profileCode) {
  TChoiceListPlan plan;
  const bool h264 = IsH264(profileCode);
  plan.VideoCodec = A::Only(h264 ? "H264" : "VP9");
  plan.VideoSize =
      A::Replaced({"Auto", "Original", "2160p", "1440p", "1080p", "720p", "480p"}, "Auto");
  plan.VideoBitrate = A::Replaced(
      {"8 MB", "10 MB", "25 MB", "50 MB", "100 MB", "250 MB", "500 MB", "1 GB", "2 GB"}, "10 MB");
  plan.VideoFramerate =
      A::Replaced({"Original", "60 fps", "50 fps", "30 fps", "25 fps", "24 fps"}, "Original");
  if (h264) {
    plan.AudioCodec = A::Only("aac");
    plan.AudioBitrate =
        A::Replaced({"64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps", "192 Kbps"}, "128 Kbps");
    plan.SamplingRate = A::Replaced({"Original", "48000 Hz", "44100 Hz"}, "Original");
  } else {
    plan.AudioCodec = A::Only("opus");
    plan.AudioBitrate =
        A::Replaced({"48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps"}, "96 Kbps");
    // Opus is coded at 48 kHz whatever the source's rate.
    plan.SamplingRate = A::Only("48000 Hz");
  }
  plan.AudioChannels = A::Replaced({"Stereo", "Original"}, "Stereo");
  plan.AspectRatio = A::Select("Original");
  return plan;
}

// from_chars reads the leading digits, and the rest must be exactly " MB" or " GB". "25 MB" gives
// 25,000,000, while "0 MB", "1001 MB", "10MB", "-5 MB" or text without leading digits throws.
std::int64_t TargetSizeChoice(const std::string& text) {
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  const std::string unit(ptr, end);
  if (ec != std::errc() || number <= 0 || number > 1000 || (unit != " MB" && unit != " GB"))
    throw TConvertError("Invalid target size: \"" + text + "\"");
  return number * (unit == " GB" ? 1'000'000'000 : 1'000'000);
}

TFitChoices FitChoicesOf(int profileCode, const TProfileState& state) {
  TFitChoices choices;
  choices.TargetBytes = TargetSizeChoice(state.ComboVideoBitrate.Text());
  choices.Codec = IsH264(profileCode) ? TFitCodec::fcH264 : TFitCodec::fcVP9;
  const std::string size = state.ComboVideoSize.Text();
  if (size != "Auto") {
    // "Original" keeps the source's lines, a height keeps at most as many.
    choices.FixedLines = true;
    // "Original" sets no real height limit; any other text must name a height such as "720p".
    choices.MaxLines = size == "Original" ? std::numeric_limits<int>::max()
                                          : ChosenLimit(size, 'p', "picture height");
  }
  choices.MaxFrameRate = ChosenLimit(state.ComboVideoFramerate.Text(), ' ', "frame rate");
  choices.SoundBitrate = KiloChoice(state.ComboAudioBitrate.Text(), "audio bit rate");
  // Any text but Stereo leaves 0, which the plan reads as the source's channels.
  choices.SoundChannels = state.ComboAudioChannels.Text() == "Stereo" ? 2 : 0;
  return choices;
}

void BuildFitPassOptions(int profileCode, const TProfileState& state, const TFitPlan& plan,
                         const TFitPass& pass, TOutputOptions& options) {
  const bool h264 = IsH264(profileCode);
  std::string lines;
  options.VideoCodec = h264 ? "libx264" : "libvpx-vp9";
  const int quality = h264 ? X264StandardQuality : VP9StandardQuality;
  // The quality pass and H.264's first pass use the rate factor with no bit rate. VP9's first pass
  // and every bit-rate pass use the pass's bit rate instead.
  if (pass.Kind == TFitPassKind::fpQuality || (h264 && pass.Kind == TFitPassKind::fpFirst)) {
    // The standard quality; x264's first pass measures what it takes.
    AddLine(lines, "crf:v=" + Number(quality) + "\nb:v=0");
  } else {
    AddLine(lines, "b:v=" + Number(pass.VideoBitrate));
    // VP9's constrained quality: the bit rate is the most it spends.
    if (!h264) AddLine(lines, "crf:v=" + Number(quality));
  }
  AddLine(lines, h264 ? X264Lines : VP9Lines);
  // Both passes of a two-pass run name the same statistics prefix, so the second pass reads what
  // the first wrote.
  if (pass.Kind != TFitPassKind::fpQuality) {
    AddLine(lines, pass.Kind == TFitPassKind::fpFirst ? "pass=1" : "pass=2");
    AddLine(lines, "passlogfile=" + pass.StatsPrefix);
    // x264 keeps statistics files of its own.
    if (h264) AddLine(lines, "stats:v=" + pass.StatsPrefix + "-x264.log");
  }
  AddLine(lines, "pix_fmt_by_depth=yuv420p");
  // x264 steers its rate by the pictures' own times; libvpx counts every
  // picture as one tick of the time base, so it gets the frame rate's.
  if (h264) AddLine(lines, "keep_timing=1");
  // A zero in the plan keeps the source's height or rate, so no line is added for it.
  if (plan.Lines > 0) AddLine(lines, "fit_lines=" + Number(plan.Lines));
  if (plan.FrameRate > 0) AddLine(lines, "max_r=" + Number(plan.FrameRate));
  // The first pass only gathers video statistics, so it drops sound and subtitles. Every later
  // pass carries the tags, the index placement and the chosen sound, and the plan's sound rate and
  // channels are written after ChosenSound only when above zero.
  if (pass.Kind == TFitPassKind::fpFirst) {
    options.DisableAudio = true;
    options.DisableSubtitle = true;
  } else {
    KeepTags(lines);
    IndexAtFront(state, options, lines);
    options.AudioCodec = h264 ? "aac" : "libopus";
    ChosenSound(state, options);
    if (plan.SoundBitrate > 0) options.AudioBitrate = plan.SoundBitrate;
    if (plan.SoundChannels > 0) options.AudioChannels = plan.SoundChannels;
  }
  options.ExtOptions = lines;
}

void BuildFitOptions(int profileCode, const TProfileState& state, TOutputOptions& options) {
  TFitPlan plan;
  const TFitChoices choices = FitChoicesOf(profileCode, state);
  // Only a height limit becomes the plan's lines; "Original" and "Auto" both leave 0, so the
  // source's height is kept.
  if (choices.FixedLines && choices.MaxLines != std::numeric_limits<int>::max())
    plan.Lines = choices.MaxLines;
  plan.FrameRate = choices.MaxFrameRate;
  TFitPass pass;
  pass.Kind = TFitPassKind::fpQuality;
  BuildFitPassOptions(profileCode, state, plan, pass, options);
}

}  // namespace trovenix
