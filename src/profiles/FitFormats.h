// The entries that fit a file into a chosen size: their lists, the plan's
// input from the choices, the source's facts the plan needs, and the options
// of each encoding pass.
#pragma once

#include <cstdint>
#include <string>

#include "engine/EngineOptions.h"
#include "profiles/ChoiceLists.h"
#include "profiles/FitPlan.h"
#include "profiles/ProfileState.h"

namespace trovenix {

inline constexpr int FitH264ProfileCode = 114;
inline constexpr int FitVP9ProfileCode = 115;

inline bool IsFitProfileCode(int profileCode) {
  return profileCode == FitH264ProfileCode || profileCode == FitVP9ProfileCode;
}

// The caption of the video bit-rate list while a fit entry is chosen.
inline constexpr const char* TargetSizeCaption = "Target Size :";

// The lists of a fit entry.
TChoiceListPlan FitChoiceLists(int profileCode);

// "10 MB" -> 10,000,000; "2 GB" -> 2,000,000,000. Throws TConvertError when
// the text is no size.
std::int64_t TargetSizeChoice(const std::string& text);

// The plan's input from the chosen target, size, frame rate and sound.
// Throws TConvertError like the builders.
TFitChoices FitChoicesOf(int profileCode, const TProfileState& state);

// The passes of a fit: the first collects the statistics (and, for H.264,
// measures the standard quality); then either the standard quality, when
// the file fits with it, or the planned bit rate using the statistics.
enum class TFitPassKind { fpFirst, fpQuality, fpBitrate };

struct TFitPass {
  TFitPassKind Kind = TFitPassKind::fpFirst;
  int VideoBitrate = 0;     // bits per second, of fpFirst and fpBitrate
  std::string StatsPrefix;  // the statistics files' path without their ending
};

// The output options of one pass of a fit entry for a planned file. Throws
// TConvertError like the builders.
void BuildFitPassOptions(int profileCode, const TProfileState& state, const TFitPlan& plan,
                         const TFitPass& pass, TOutputOptions& options);

// The entry's options without a source to plan for: the standard quality at
// the chosen size and rate.
void BuildFitOptions(int profileCode, const TProfileState& state, TOutputOptions& options);

}  // namespace trovenix
