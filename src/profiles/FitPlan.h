// The plan of a file that must fit a size: the video bit rate, picture height,
// frame rate and sound that fill the target without going over it, or the
// reason it cannot fit.
#pragma once

#include <cstdint>
#include <string>

#include "profiles/SourceFacts.h"

namespace trovenix {

// What the plan needs to know of a source: its length, its picture as it is
// seen (turned upright), its frame rate (0 when unknown) and whether it has
// sound.
using TFitSource = TSourceFacts;

enum class TFitCodec { fcH264, fcVP9 };

struct TFitChoices {
  std::int64_t TargetBytes = 10'000'000;
  TFitCodec Codec = TFitCodec::fcH264;
  int MaxLines = 0;  // 0: "Auto", the plan chooses
  // The picture keeps MaxLines (or the source's when it is smaller); the
  // plan chooses a height only when this is off.
  bool FixedLines = false;
  int MaxFrameRate = 0;       // 0: the source's rate, or 30 when that helps
  int SoundBitrate = 128000;  // of each sound track
  int SoundChannels = 2;      // 0: the source's
  // The sound tracks the output carries, each at the plan's sound rate.
  int SoundTracks = 1;
};

struct TFitPlan {
  bool Fits = false;
  std::string Reason;    // when it does not fit
  int Lines = 0;         // the picture's shorter side; 0 keeps the source's
  int FrameRate = 0;     // an upper limit; 0 keeps the source's
  int VideoBitrate = 0;  // bits per second
  int SoundBitrate = 0;  // of each sound track; 0 without sound
  int SoundChannels = 0;
  int SoundTracks = 0;  // 0 without sound
  // The bytes the plan expects: every bit of the target it means to fill.
  std::int64_t ExpectedBytes = 0;
};

// The bits per pixel under which a codec's pictures stop being watchable.
double FitFloorBitsPerPixel(TFitCodec codec);

// The plan for one source; a source of no length or no picture does not fit.
TFitPlan PlanFit(const TFitSource& source, const TFitChoices& choices);

// "54 min", "45 s": the length as the reasons name it.
std::string FitLengthText(double seconds);

}  // namespace trovenix
