/*
 * Small helpers that build the newline-separated ExtOptions text and fill the sound fields of
 * TOutputOptions; each one only appends or sets, so the builders can call them in any order they
 * need.
 */
#include "profiles/TodayOptionLines.h"

#include "profiles/OptionBuilders.h"

namespace trovenix {

void AddLine(std::string& lines, const std::string& line) {
  // An empty line is dropped, so a table field of "" adds neither text nor a stray newline.
  if (line.empty()) return;
  if (!lines.empty()) lines += '\n';
  lines += line;
}

void KeepTags(std::string& lines) {
  AddLine(lines, "map_meta_data=0:0\nmap_chapters=0");
}

void IndexAtFront(const TProfileState& state, const TOutputOptions& options, std::string& lines) {
  if (options.FileFormat.empty() && state.OutputExtension == "MP4")
    AddLine(lines, "movflags:f=+faststart");
}

void ChosenSound(const TProfileState& state, TOutputOptions& options) {
  const std::string rate = state.ComboAudioBitrate.Text();
  // "Original" and "Lossless" leave AudioBitrate at its default; a rate such as "160 Kbps" goes
  // through KiloChoice, which may throw.
  if (!rate.empty() && rate != "Original" && rate != "Lossless")
    options.AudioBitrate = KiloChoice(rate, "audio bit rate");
  const std::string sampling = state.ComboSamplingRate.Text();
  if (!sampling.empty() && sampling != "Original")
    options.AudioSampleRate = NumberChoice(sampling, "sampling rate");
  if (state.ComboAudioChannels.Text() == "Stereo") options.AudioChannels = 2;
}

}  // namespace trovenix
