/*
 * Turns a loudness measurement into one gain: the target's gain plus the user's volume, capped so
 * the true peak stays under the ceiling less its margin, given as a sample factor and a log line.
 */
#include "engine/LoudnessGain.h"

#include <algorithm>
#include <cmath>

#include "base/Text.h"

namespace trovenix {

TLoudnessGain PlanLoudnessGain(double targetLufs, const TLoudness& measured, double volumeDb) {
  TLoudnessGain plan;
  // Unmeasured sound, or sound at or below the gate, gets only the volume; ResultLufs and
  // ResultPeakDbtp stay 0.
  if (!measured.Measured || measured.IntegratedLufs <= SilenceLufs) {
    plan.Silent = true;
    plan.GainDb = volumeDb;
    return plan;
  }
  const double wanted = targetLufs - measured.IntegratedLufs + volumeDb;
  // The most gain the peak allows. For example, target -23 and measured -27 want 4 dB, but a -3
  // dBTP peak allows only -1 - 0.5 + 3 = 1.5 dB, so the plan is marked PeakLimited.
  const double most = TruePeakCeilingDbtp - TruePeakMarginDb - measured.TruePeakDbtp;
  plan.PeakLimited = wanted > most;
  plan.GainDb = std::min(wanted, most);
  plan.ResultLufs = measured.IntegratedLufs + plan.GainDb;
  plan.ResultPeakDbtp = measured.TruePeakDbtp + plan.GainDb;
  return plan;
}

double GainFactor(const TLoudnessGain& gain) {
  // Amplitude decibels: 6 dB gives a factor of about 2.0.
  return std::pow(10.0, gain.GainDb / 20.0);
}

std::string LoudnessLogLine(const std::string& what, double targetLufs, const TLoudness& measured,
                            const TLoudnessGain& gain) {
  if (gain.Silent) return "Loudness of " + what + ": the sound is silent, no gain is applied";
  std::string line =
      Printf("Loudness of %s: measured %.1f LUFS, true peak %.1f dBTP; gain %+.1f dB", what.c_str(),
             measured.IntegratedLufs, measured.TruePeakDbtp, gain.GainDb);
  if (gain.PeakLimited)
    line += Printf(", limited by the true peak (%.1f dBTP): %.1f LUFS instead of %.0f",
                   gain.ResultPeakDbtp, gain.ResultLufs, targetLufs);
  else
    line += Printf(" to %.1f LUFS, true peak %.1f dBTP", gain.ResultLufs, gain.ResultPeakDbtp);
  return line;
}

}  // namespace trovenix
