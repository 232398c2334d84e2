/*
 * Estimates a row's output bytes from its selected format row. Copy rows give the source's own
 * size, and rows that fit a size give their plan's bytes. Other rows build the engine options and
 * multiply the bit rates by the duration. Any exception while building, such as a rate that is no
 * number, gives no estimate.
 */
#include "profiles/OutputSizeEstimate.h"

#include <cmath>
#include <cstdio>

#include "engine/EngineOptions.h"
#include "profiles/FitFormats.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/FormatTable.h"
#include "profiles/OutputSoundTracks.h"

namespace trovenix {
namespace {

// What a container adds to the streams' bits: the index and the headers.
constexpr double ContainerShare = 1.02;

constexpr int CopyAllProfileCode = 108;
constexpr int CopyVideoProfileCode = 109;

}  // namespace

std::optional<std::int64_t> EstimateOutputBytes(const TProfileState& state,
                                                const TSourceFacts& source,
                                                const TTrackChoice& tracks) {
  const TheAVCodec* row = FindFormatRow(state.ComboOutputFormat.Text());
  if (row == nullptr) return std::nullopt;
  const int code = row->ProfileCode;
  if (code == CopyAllProfileCode || code == CopyVideoProfileCode) {
    // A negative FileBytes gives no estimate.
    if (source.FileBytes < 0) return std::nullopt;
    return source.FileBytes;
  }
  // Written with a negation so that a NaN duration also gives no estimate.
  if (!(source.DurationSeconds > 0.0)) return std::nullopt;
  const int soundTracks = OutputSoundTracks(tracks, source, state);
  try {
    if (IsFitProfileCode(code)) {
      TFitChoices choices = FitChoicesOf(code, state);
      choices.SoundTracks = soundTracks;
      const TFitPlan plan = PlanFit(source, choices);
      if (!plan.Fits) return std::nullopt;
      return plan.ExpectedBytes;
    }
    TOutputOptions options;
    BuildOutputOptions(state, options);
    // A source whose width is not positive is counted as having no video.
    const bool video = !options.DisableVideo && source.Width > 0;
    if (video && options.VideoBitrate <= 0) return std::nullopt;
    const bool sound = !options.DisableAudio && soundTracks > 0;
    if (sound && options.AudioBitrate <= 0) return std::nullopt;
    if (!video && !sound) return std::nullopt;
    // Take 1000000 b/s video, 128000 b/s sound on 2 tracks and 10 s. That gives (1000000 + 256000)
    // * 10 = 12560000 bits, which is 1570000 bytes, and 1601400 after the container share.
    const double bits = ((video ? options.VideoBitrate : 0.0) +
                         (sound ? static_cast<double>(options.AudioBitrate) * soundTracks : 0.0)) *
                        source.DurationSeconds;
    return static_cast<std::int64_t>(std::llround(bits / 8.0 * ContainerShare));
  } catch (const std::exception&) {
    // A choice that is no number: the row cannot be converted as it stands.
    return std::nullopt;
  }
}

std::string EstimatedSizeText(std::optional<std::int64_t> bytes) {
  if (!bytes || *bytes < 0) return {};
  char text[32];
  const double value = static_cast<double>(*bytes);
  // Units are decimal. 1601400 gives "1.6 MB", and 850001 gives "851 kB" because kilobytes are
  // rounded up.
  if (value >= 1e9)
    std::snprintf(text, sizeof text, "%.2f GB", value / 1e9);
  else if (value >= 1e6)
    std::snprintf(text, sizeof text, "%.1f MB", value / 1e6);
  else
    std::snprintf(text, sizeof text, "%.0f kB", std::ceil(value / 1e3));
  return text;
}

std::string EstimatedSumStatusText(std::optional<std::int64_t> bytes) {
  if (!bytes) return {};
  return "Estimated Size : " + EstimatedSizeText(bytes);
}

}  // namespace trovenix
