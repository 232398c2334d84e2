// The one gain that evens out a measured sound: its integrated loudness
// brought to a target, the user's volume on top, and held down so that the
// true peak stays under the ceiling.
#pragma once

#include <string>

#include "engine/LoudnessMeter.h"

namespace trovenix {

// The highest true peak an evened-out sound reaches, less a margin kept for
// what the resampler and a lossy encoder add to the peaks.
inline constexpr double TruePeakCeilingDbtp = -1.0;
inline constexpr double TruePeakMarginDb = 0.5;
// An integrated loudness at or below this: nothing passed the meter's gate.
inline constexpr double SilenceLufs = -70.0;

struct TLoudnessGain {
  bool Silent = false;       // nothing to measure: only the volume applies
  double GainDb = 0.0;       // the volume included
  bool PeakLimited = false;  // the true peak held the gain below the target's
  double ResultLufs = 0.0;   // the loudness the sound comes out at
  double ResultPeakDbtp = 0.0;
};

// volumeDb is the user's volume on top of the target, 0 for none.
TLoudnessGain PlanLoudnessGain(double targetLufs, const TLoudness& measured, double volumeDb);

// The gain as a factor of the samples.
double GainFactor(const TLoudnessGain& gain);

// The log line of a plan, naming what was measured ("output stream #0.1").
std::string LoudnessLogLine(const std::string& what, double targetLufs, const TLoudness& measured,
                            const TLoudnessGain& gain);

}  // namespace trovenix
