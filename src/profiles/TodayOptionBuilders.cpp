// The option builders of the catalogue's second part: encoders by quality,
// with their own options handed to them by name.
#include <string>

#include "profiles/OptionBuilders.h"
#include "profiles/TodayFormats.h"

namespace trovenix {
namespace {

// One video codec by quality: its encoder, the rate factor of each quality
// step ("High Quality", "Standard Quality", "Small File"), its own options,
// the sound that goes with it and the pixel formats it makes.
struct TQualityCodec {
  int ProfileCode;
  const char* Encoder;
  int RateFactors[3];
  const char* EncoderLines;
  const char* VideoTag;
  const char* AudioEncoder;
  // 8-bit only, or 10-bit kept for a deeper source.
  const char* PixelFormats;
};

constexpr TQualityCodec QualityCodecs[] = {
    {100, "libx264", {18, 22, 26}, "preset:v=medium\nprofile:v=high", "", "aac", "yuv420p"},
    {101, "libx265", {22, 26, 30}, "preset:v=fast", "hvc1", "aac", "yuv420p,yuv420p10le"},
    {102, "libsvtav1", {28, 35, 42}, "preset:v=8", "", "libopus", "yuv420p,yuv420p10le"},
    {103,
     "libvpx-vp9",
     {28, 33, 38},
     "deadline:v=good\ncpu-used:v=4\nrow-mt:v=1",
     "",
     "libopus",
     "yuv420p,yuv420p10le"},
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

void AddLine(std::string& lines, const std::string& line) {
  if (!lines.empty()) lines += '\n';
  lines += line;
}

}  // namespace

bool ChoosesVideoQuality(int profileCode) {
  return FindQualityCodec(profileCode) != nullptr;
}

void BuildTodayOptions(int profileCode, const TProfileState& state, TOutputOptions& options) {
  const TQualityCodec* codec = FindQualityCodec(profileCode);
  if (!codec) return;
  std::string lines;
  options.VideoCodec = codec->Encoder;
  options.VideoTag = codec->VideoTag;
  // The rate factor decides; no bit rate is asked for.
  AddLine(lines, "crf:v=" + std::to_string(
                                codec->RateFactors[QualityStep(state.ComboVideoBitrate.Text())]));
  AddLine(lines, "b:v=0");
  AddLine(lines, codec->EncoderLines);
  AddLine(lines, std::string("pix_fmt_by_depth=") + codec->PixelFormats);
  // The source's colours, title, creation time and chapters stay.
  AddLine(lines, "keep_color=1\nmap_meta_data=0:0\nmap_chapters=0");
  // "720p": at most 720 lines.
  const std::string size = state.ComboVideoSize.Text();
  if (!size.empty() && size != "Original")
    AddLine(lines, "fit_lines=" + std::to_string(NumberChoice(size.substr(0, size.find('p')) + " ",
                                                              "picture height")));
  const std::string rate = state.ComboVideoFramerate.Text();
  if (!rate.empty() && rate != "Original") AddLine(lines, "max_r=" + LeadingNumber(rate));
  // The index at the front of the file: it plays while it downloads.
  if (options.FileFormat.empty() && state.OutputExtension == "MP4")
    AddLine(lines, "movflags:f=+faststart");

  options.AudioCodec = codec->AudioEncoder;
  options.AudioBitrate = KiloChoice(state.ComboAudioBitrate.Text(), "audio bit rate");
  const std::string sampling = state.ComboSamplingRate.Text();
  if (sampling != "Original") options.AudioSampleRate = NumberChoice(sampling, "sampling rate");
  if (state.ComboAudioChannels.Text() == "Stereo") options.AudioChannels = 2;
  options.ExtOptions = lines;
}

}  // namespace trovenix
