// One row's conversion into a chosen size: its plan, the passes it runs and
// what follows each of them. The statistics of the first pass live in a
// folder of their own, removed with the run.
//
// H.264: the first pass encodes at the standard quality with fast settings
// and measures it. A file that fits with that quality is made at it (no bits
// are spent that it does not need); any other gets the planned bit rate,
// steered by the first pass's statistics. VP9: both passes ask for the
// standard quality and spend at most the planned bit rate. A result over the
// target is made again with the bit rate lowered by the excess, at most twice.
#pragma once

#include <cstdint>
#include <string>

#include "engine/EngineOptions.h"
#include "profiles/FitFormats.h"
#include "profiles/ProfileState.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

class TFitRun {
 public:
  // Plans a row converting into output, with every sound track the row's
  // choice of tracks takes of the source. When the source cannot fit, or
  // lacks a sound track chosen by number, Fits() is false and nothing is
  // made on disk.
  TFitRun(int profileCode, const TProfileState& state, const TFitSource& source, std::string output,
          const TTrackChoice& tracks = {});
  ~TFitRun();
  TFitRun(const TFitRun&) = delete;
  TFitRun& operator=(const TFitRun&) = delete;

  bool Fits() const { return plan_.Fits; }
  // Why it cannot fit, or why the last pass ended the run as a failure.
  const std::string& Reason() const { return reason_; }
  const TFitPlan& Plan() const { return plan_; }

  // The file the pass to run now writes: a temporary one for the first pass.
  std::string PassOutput() const;
  // The options of the pass to run now, on top of the row's own options.
  // Throws TConvertError like the builders.
  TOutputOptions PassOptions(const TOutputOptions& rowOptions) const;
  // 0 for the first pass, 1 for the second, 2 and 3 for the repeats.
  int PassIndex() const { return passIndex_; }

  enum class TNext { RunPass, Done, Fail };
  // The pass under way ended well; says what comes next. note receives a
  // line for the log (the mode chosen, a repeat and why), empty when there
  // is nothing to say; Reason() says why on Fail.
  TNext PassEnded(std::string& note);

  // The row's progress from the pass's own: the first pass fills the first
  // half, the second and every repeat the second.
  std::int64_t RowPercent(std::int64_t passPercent) const;
  // The same for the media time the pass has reached of totalMs.
  int RowMediaMs(int passMs, int totalMs) const;

 private:
  std::string FirstPassFile() const;
  // What the planned passes make: the rates, lines and pictures a second.
  std::string PlanNote() const;
  // What every sound track together takes.
  std::int64_t SoundBytes() const;

  int profileCode_;
  TProfileState state_;
  TFitSource source_;
  TFitChoices choices_;
  TFitPlan plan_;
  std::string output_;
  std::string reason_;
  std::string folder_;  // the statistics; empty until the first pass is asked for
  int passIndex_ = 0;
  TFitPass pass_;
};

}  // namespace trovenix
