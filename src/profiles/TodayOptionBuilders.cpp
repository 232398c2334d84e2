// The option builders of the catalogue's second part: encoders by quality,
// with their own options handed to them by name, copies of the source's
// streams, and sound alone.
#include <algorithm>
#include <string>

#include "profiles/FitFormats.h"
#include "profiles/OptionBuilders.h"
#include "profiles/TodayFormats.h"
#include "profiles/TodayOptionLines.h"

namespace trovenix {
namespace {

// One entry that encodes its pictures by quality: its encoder, the rate
// factor of each quality step ("High Quality", "Standard Quality", "Small
// File"), its own options, the pixel formats it makes (8-bit only, or 10-bit
// kept for a deeper source), the device's limits and its sound.
struct TQualityCodec {
  int ProfileCode;
  const char* Encoder;
  int RateFactors[3];
  const char* EncoderLines;
  const char* VideoTag;
  const char* PixelFormats;
  int MaxLines;      // 0: any height
  int MaxFrameRate;  // 0: any rate
  const char* AudioEncoder;
  const char* ExtraLines;
};

constexpr const char* X264Lines = "preset:v=medium\nprofile:v=high";
// High 4.1: what phones and TVs of the last decade decode in hardware.
constexpr const char* X264Level41Lines =
    "preset:v=medium\nprofile:v=high\nlevel:v=4.1\nmaxrate:v=50000k\nbufsize:v=62500k";
constexpr const char* X265Lines = "preset:v=fast";
constexpr const char* EightBit = "yuv420p";
constexpr const char* TenBitKept = "yuv420p,yuv420p10le";

constexpr TQualityCodec QualityCodecs[] = {
    {100, "libx264", {18, 23, 28}, X264Lines, "", EightBit, 0, 0, "aac", ""},
    {101, "libx265", {22, 26, 30}, X265Lines, "hvc1", TenBitKept, 0, 0, "aac", ""},
    {102, "libsvtav1", {28, 35, 42}, "preset:v=8", "", TenBitKept, 0, 0, "libopus", ""},
    {103,
     "libvpx-vp9",
     {28, 33, 38},
     "deadline:v=good\ncpu-used:v=4\nrow-mt:v=1",
     "",
     TenBitKept,
     0,
     0,
     "libopus",
     ""},
    {104, "libx264", {18, 23, 28}, X264Level41Lines, "", EightBit, 1080, 60, "aac", ""},
    {105, "libx265", {22, 26, 30}, X265Lines, "hvc1", TenBitKept, 2160, 0, "aac", ""},
    // The surround of the source stays beside the stereo track, for the
    // TV's own sound system.
    {106,
     "libx264",
     {18, 23, 28},
     X264Level41Lines,
     "",
     EightBit,
     1080,
     0,
     "aac",
     "surround_track=ac3"},
    {107, "libx264", {18, 18, 18}, X264Lines, "", EightBit, 0, 0, "aac", ""},
};

const TQualityCodec* FindQualityCodec(int profileCode) {
  for (const TQualityCodec& codec : QualityCodecs)
    if (codec.ProfileCode == profileCode) return &codec;
  return nullptr;
}

// The step's position in the quality list; the standard one for any other text.
int QualityStep(const std::string& text) {
  if (text == "High Quality") return 0;
  if (text == "Small File") return 2;
  return 1;
}

// The chosen limit, or the device's when the choice is "Original" or above it.
int WithinLimit(int chosen, int limit) {
  if (limit <= 0) return chosen;
  return chosen <= 0 ? limit : std::min(chosen, limit);
}

void BuildQualityOptions(const TQualityCodec& codec, const TProfileState& state,
                         TOutputOptions& options) {
  std::string lines;
  options.VideoCodec = codec.Encoder;
  options.VideoTag = codec.VideoTag;
  // The rate factor decides; no bit rate is asked for.
  AddLine(lines, "crf:v=" + std::to_string(
                                codec.RateFactors[QualityStep(state.ComboVideoBitrate.Text())]));
  AddLine(lines, "b:v=0");
  AddLine(lines, codec.EncoderLines);
  AddLine(lines, std::string("pix_fmt_by_depth=") + codec.PixelFormats);
  AddLine(lines, "keep_color=1\nkeep_timing=1");
  KeepTags(lines);
  // "720p": at most 720 lines.
  const int height =
      WithinLimit(ChosenLimit(state.ComboVideoSize.Text(), 'p', "picture height"), codec.MaxLines);
  if (height > 0) AddLine(lines, "fit_lines=" + std::to_string(height));
  const int rate = WithinLimit(ChosenLimit(state.ComboVideoFramerate.Text(), ' ', "frame rate"),
                               codec.MaxFrameRate);
  if (rate > 0) AddLine(lines, "max_r=" + std::to_string(rate));
  IndexAtFront(state, options, lines);
  AddLine(lines, codec.ExtraLines);

  options.AudioCodec = codec.AudioEncoder;
  ChosenSound(state, options);
  options.ExtOptions = lines;
}

// Every stream, attachment, chapter and tag of the source, packet for packet.
void BuildCopyAllOptions(TOutputOptions& options) {
  std::string lines = "copy_all=1";
  KeepTags(lines);
  options.ExtOptions = lines;
}

// The pictures copied; every sound track in AAC (copied when it already is)
// and every text subtitle as MP4 text.
void BuildCopyVideoOptions(const TProfileState& state, TOutputOptions& options) {
  options.VideoCodec = "copy";
  options.AudioCodec = "aac";
  ChosenSound(state, options);
  std::string lines = "scodec=mov_text";
  // At most the chosen channels per track; 0 keeps each track's own.
  AddLine(lines, "every_track=" + std::to_string(std::max(options.AudioChannels, 0)));
  KeepTags(lines);
  IndexAtFront(state, options, lines);
  options.ExtOptions = lines;
}

// Sound alone, with the source's tags (and cover picture where the container
// holds one).
void BuildSoundOptions(const char* encoder, const TProfileState& state, TOutputOptions& options) {
  options.AudioCodec = encoder;
  options.DisableVideo = true;
  ChosenSound(state, options);
  std::string lines;
  KeepTags(lines);
  options.ExtOptions = lines;
}

}  // namespace

bool ChoosesVideoQuality(int profileCode) {
  return FindQualityCodec(profileCode) != nullptr;
}

void BuildTodayOptions(int profileCode, const TProfileState& state, TOutputOptions& options) {
  if (const TQualityCodec* codec = FindQualityCodec(profileCode)) {
    BuildQualityOptions(*codec, state, options);
    return;
  }
  switch (profileCode) {
    case 108:
      BuildCopyAllOptions(options);
      break;
    case 109:
      BuildCopyVideoOptions(state, options);
      break;
    case 110:
      BuildSoundOptions("libopus", state, options);
      break;
    case 111:
      BuildSoundOptions("flac", state, options);
      break;
    case 112:
      BuildSoundOptions("aac", state, options);
      break;
    case 113:
      BuildSoundOptions("alac", state, options);
      break;
    case FitH264ProfileCode:
    case FitVP9ProfileCode:
      BuildFitOptions(profileCode, state, options);
      break;
    default:
      break;
  }
}

}  // namespace trovenix
