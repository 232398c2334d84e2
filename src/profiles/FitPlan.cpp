#include "profiles/FitPlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trovenix {
namespace {

// The share of the target the plan asks the encoder for: x264's two passes
// land within a per cent or two of their rate, libvpx's some three per cent
// under it; a pass that still goes over is made again.
double FillShare(TFitCodec codec) {
  return codec == TFitCodec::fcH264 ? 0.97 : 1.0;
}
// The share of the target a planned file comes out at.
constexpr double ExpectedShare = 0.97;

// What the container adds: a share of the streams and a fixed part.
struct TOverhead {
  double Share;
  double FixedBytes;
};

TOverhead ContainerOverhead(TFitCodec codec) {
  return codec == TFitCodec::fcH264 ? TOverhead{0.01, 16000} : TOverhead{0.015, 8000};
}

// Heights below the source's that the plan tries, largest first.
constexpr int Heights[] = {1080, 720, 540, 480, 360, 240};
constexpr int FrameRateCap = 30;

struct TSound {
  int Bitrate;
  int Channels;
};

// Even, at least 2.
int EvenSide(double side) {
  return std::max(2, static_cast<int>(std::lround(side / 2.0)) * 2);
}

std::string TargetText(std::int64_t bytes) {
  if (bytes >= 1'000'000'000 && bytes % 1'000'000'000 == 0)
    return std::to_string(bytes / 1'000'000'000) + " GB";
  return std::to_string((bytes + 999'999) / 1'000'000) + " MB";
}

// Bits per second the video may take of a target beside soundBitrate, the
// bits per second of every sound track together.
double VideoBitsPerSecond(const TFitChoices& choices, double seconds, double soundBitrate) {
  const TOverhead overhead = ContainerOverhead(choices.Codec);
  const double streamBytes =
      (static_cast<double>(choices.TargetBytes) * FillShare(choices.Codec) - overhead.FixedBytes) /
      (1.0 + overhead.Share);
  return streamBytes * 8.0 / seconds - soundBitrate;
}

// The bytes of a file whose video has bitsPerSecond and its sound tracks
// soundBitrate together.
std::int64_t BytesNeeded(const TFitChoices& choices, double seconds, double bitsPerSecond,
                         double soundBitrate) {
  const TOverhead overhead = ContainerOverhead(choices.Codec);
  const double streamBytes = (bitsPerSecond + soundBitrate) * seconds / 8.0;
  return static_cast<std::int64_t>(std::ceil(
      (streamBytes * (1.0 + overhead.Share) + overhead.FixedBytes) / FillShare(choices.Codec)));
}

}  // namespace

double FitFloorBitsPerPixel(TFitCodec codec) {
  return codec == TFitCodec::fcH264 ? 0.045 : 0.03;
}

std::string FitLengthText(double seconds) {
  if (seconds < 60.0) return std::to_string(std::max(1L, std::lround(seconds))) + " s";
  return std::to_string(std::lround(seconds / 60.0)) + " min";
}

TFitPlan PlanFit(const TFitSource& source, const TFitChoices& choices) {
  TFitPlan plan;
  if (!(source.DurationSeconds > 0.0) || source.Width <= 0 || source.Height <= 0 ||
      choices.TargetBytes <= 0) {
    plan.Reason = "the length or the picture size of the source is not known";
    return plan;
  }
  const double seconds = source.DurationSeconds;
  const int shortSide = std::min(source.Width, source.Height);
  const int longSide = std::max(source.Width, source.Height);
  const double rate = source.FrameRate > 0.0 ? source.FrameRate : FrameRateCap;

  // Heights from the source's (or the chosen limit) down to 240 lines.
  std::vector<int> heights;
  const int top = choices.MaxLines > 0 ? std::min(shortSide, choices.MaxLines) : shortSide;
  heights.push_back(top);
  if (!choices.FixedLines)
    for (int height : Heights)
      if (height < top) heights.push_back(height);
  // The source's rate, then 30 when the source is faster and nothing was chosen.
  std::vector<double> rates;
  if (choices.MaxFrameRate > 0) {
    rates.push_back(std::min<double>(rate, choices.MaxFrameRate));
  } else {
    rates.push_back(rate);
    if (rate > FrameRateCap + 0.5) rates.push_back(FrameRateCap);
  }
  // The chosen sound, then less of it, only when the pictures need the room.
  std::vector<TSound> sounds;
  const int tracks = source.HasSound ? std::max(choices.SoundTracks, 0) : 0;
  if (tracks == 0) {
    sounds.push_back({0, 0});
  } else {
    sounds.push_back({choices.SoundBitrate, choices.SoundChannels});
    for (const TSound step : {TSound{96000, 2}, TSound{64000, 2}, TSound{48000, 1}})
      if (step.Bitrate < choices.SoundBitrate) sounds.push_back(step);
  }

  const double floor = FitFloorBitsPerPixel(choices.Codec);
  for (const TSound& sound : sounds) {
    const double video =
        VideoBitsPerSecond(choices, seconds, static_cast<double>(sound.Bitrate) * tracks);
    for (int height : heights) {
      const double width = EvenSide(static_cast<double>(longSide) * height / shortSide);
      for (double frames : rates) {
        if (video < floor * width * height * frames) continue;
        plan.Fits = true;
        plan.Lines = height == shortSide ? 0 : height;
        plan.FrameRate = frames < rate ? static_cast<int>(std::lround(frames)) : 0;
        plan.VideoBitrate = static_cast<int>(std::min(video, 2.0e9));
        plan.SoundBitrate = sound.Bitrate;
        plan.SoundChannels = sound.Channels;
        plan.SoundTracks = tracks;
        plan.ExpectedBytes =
            static_cast<std::int64_t>(static_cast<double>(choices.TargetBytes) * ExpectedShare);
        return plan;
      }
    }
  }
  // The least that holds it: the smallest picture at the lowest rate and
  // the least sound, at the floor.
  const int height = heights.back();
  const double width = EvenSide(static_cast<double>(longSide) * height / shortSide);
  const std::int64_t needed = BytesNeeded(choices, seconds, floor * width * height * rates.back(),
                                          static_cast<double>(sounds.back().Bitrate) * tracks);
  plan.Reason = FitLengthText(seconds) + " of video cannot fit into " +
                TargetText(choices.TargetBytes) + "; at least " + TargetText(needed) + " is needed";
  return plan;
}

}  // namespace trovenix
