/*
 * Turns the texts selected in the profile's choice controls into engine options. Rate texts are
 * cut at their first blank by LeadingNumber and parsed by ToInteger, which throws TConvertError on
 * anything but a plain decimal. A wordless or empty rate selection therefore aborts the build. The
 * three builders differ in which fields they set and which codecs they force, and each leaves the
 * fields it does not set untouched.
 */
#include "profiles/OptionBuilders.h"

#include <charconv>

#include "base/Text.h"
#include "engine/OptionValues.h"

namespace trovenix {
namespace {

// Decimal integer with an optional sign, nothing else around it.
int ToInteger(const std::string& digits, const char* what, const std::string& choice) {
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  // from_chars does not accept a leading "+", so it is skipped here. "-5" still parses.
  if (begin != end && *begin == '+') ++begin;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // begin == end catches an empty text, and ptr != end catches trailing characters such as "12a".
  // A value out of int's range sets ec.
  if (begin == end || ec != std::errc() || ptr != end)
    throw TConvertError(std::string("The ") + what + " \"" + choice + "\" is not a number");
  return value;
}

std::string MapVideoCodec(const std::string& choice) {
  const std::string name = Lower(choice);
  if (name == "h264") return "libx264";
  if (name == "xvid") return "libxvid";
  return name;
}

std::string MapAudioCodec(const std::string& choice) {
  const std::string name = Lower(choice);
  if (name == "aac" || name == "mpeg4aac") return "libfaac";
  if (name == "mp3") return "libmp3lame";
  return name;
}

constexpr const char* VideoBitrateName = "video bit rate";
constexpr const char* AudioBitrateName = "audio bit rate";
constexpr const char* SamplingRateName = "sampling rate";

}  // namespace

int ChosenLimit(const std::string& text, char end, const char* what) {
  if (text.empty() || text == "Original") return 0;
  // The appended blank gives LeadingNumber an end to cut at. "720p" with end 'p' becomes "720 ",
  // then 720.
  return NumberChoice(text.substr(0, text.find(end)) + " ", what);
}

int KiloChoice(const std::string& choice, const char* what) {
  // "1200 Kbps" gives "1200", then "1200000".
  return ToInteger(LeadingNumber(choice) + "000", what, choice);
}

int NumberChoice(const std::string& choice, const char* what) {
  return ToInteger(LeadingNumber(choice), what, choice);
}

std::string LeadingNumber(const std::string& text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string::npos ? std::string() : text.substr(0, blank);
}

std::string ParseFrameSize(const std::string& text) {
  std::string size = text.substr(0, text.find('('));
  std::erase(size, ' ');
  return size;
}

std::string SelectedFrameRate(const TProfileState& state) {
  const std::string text = state.ComboVideoFramerate.Text();
  // Trim and Lower let the initial " Auto" item match.
  if (Lower(Trim(text)) == "auto") return "25";
  return text.substr(0, text.find(' '));
}

void BuildGenericOptions(const TProfileState& state, TOutputOptions& options) {
  options.VideoBitrate = KiloChoice(state.ComboVideoBitrate.Text(), VideoBitrateName);
  const std::string audioRate = state.ComboAudioBitrate.Text();
  // Only a text containing "Kbps" is scaled by 1000. Any other text is read as the number itself.
  options.AudioBitrate = audioRate.find("Kbps") != std::string::npos
                             ? KiloChoice(audioRate, AudioBitrateName)
                             : NumberChoice(audioRate, AudioBitrateName);
  options.AudioSampleRate = NumberChoice(state.ComboSamplingRate.Text(), SamplingRateName);
  options.VideoCodec = MapVideoCodec(state.ComboVideoCodec.Text());
  options.AudioCodec = MapAudioCodec(state.ComboAudioCodec.Text());
  const std::string size = state.ComboVideoSize.Text();
  if (size != "Original Video Size") options.FrameSize = ParseFrameSize(size);
  options.AudioChannels = state.ComboAudioChannels.Text() == "Stereo" ? 2 : 1;
  const std::string tag = Lower(state.OutputExtension);
  // Video is off for the audio-only tags, so a size estimate counts only their sound.
  if (tag == "aac" || tag == "mp3" || tag == "wma") options.DisableVideo = true;
}

void BuildAacDeviceOptions(const TProfileState& state, TOutputOptions& options) {
  options.VideoBitrate = KiloChoice(state.ComboVideoBitrate.Text(), VideoBitrateName);
  options.AudioBitrate = KiloChoice(state.ComboAudioBitrate.Text(), AudioBitrateName);
  options.AudioSampleRate = NumberChoice(state.ComboSamplingRate.Text(), SamplingRateName);
  options.VideoCodec = MapVideoCodec(state.ComboVideoCodec.Text());
  options.AudioCodec = "libfaac";
  options.FrameSize = ParseFrameSize(state.ComboVideoSize.Text());
}

void BuildAmrOptions(const TProfileState& state, TOutputOptions& options) {
  options.VideoBitrate = KiloChoice(state.ComboVideoBitrate.Text(), VideoBitrateName);
  options.AudioBitrate = NumberChoice(state.ComboAudioBitrate.Text(), AudioBitrateName);
  options.AudioSampleRate = NumberChoice(state.ComboSamplingRate.Text(), SamplingRateName);
  options.VideoCodec = MapVideoCodec(state.ComboVideoCodec.Text());
  options.AudioCodec = "libamr_nb";
  options.FrameSize = ParseFrameSize(state.ComboVideoSize.Text());
  // The output is mono whatever the channel control shows; this builder never reads that control.
  options.AudioChannels = 1;
}

}  // namespace trovenix
