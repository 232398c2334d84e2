// How a row's quality check reads in the list's tooltip and on the command
// line's row line.
#pragma once

#include <string>

#include "engine/QualityScore.h"

namespace trovenix {

// An output whose SSIM, as shown, is under this looks unlike its source.
inline constexpr double LowQualitySsim = 0.95;

// "SSIM 0.981, PSNR 41.2 dB" ("PSNR inf dB" for identical pictures); empty
// for a score that was not measured.
std::string QualityFiguresText(const TQualityScore& score);

// The measured SSIM, as shown, is under LowQualitySsim.
bool QualityIsLow(const TQualityScore& score);

// What the row says of its check: the figures, with a warning when they are
// low; why it could not be checked; or nothing (an output without pictures).
std::string QualityNoteText(const TQualityScore& score);

// The row waits for its check.
inline constexpr const char* QualityCheckingText = "Checking quality...";

// The status bar while the batch waits for its last checks.
std::string QualityChecksLeftText(int left);

}  // namespace trovenix
