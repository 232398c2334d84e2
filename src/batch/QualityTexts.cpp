/*
 * Turns a quality score into the texts that rows and the status bar show: the figures, the
 * low-quality warning, the reason a check failed, and the count of checks left.
 */
#include "batch/QualityTexts.h"

#include <charconv>
#include <cmath>

namespace trovenix {
namespace {

// The SSIM to three decimals, as shown: the warning agrees with the figure.
double ShownSsim(double ssim) {
  // For example, 0.9496 becomes 0.950 and is not low, so a row never shows "SSIM 0.950" beside a
  // warning.
  return std::round(ssim * 1000.0) / 1000.0;
}

// With a point whatever the locale says.
std::string Decimals(double value, int decimals) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

}  // namespace

std::string QualityFiguresText(const TQualityScore& score) {
  if (score.Kind != TQualityScore::TKind::Measured) return {};
  std::string text = "SSIM " + Decimals(ShownSsim(score.Ssim), 3) + ", PSNR ";
  // An infinite PSNR, which comes from identical pictures, gets its word here instead of going
  // through Decimals.
  text += std::isinf(score.PsnrDb) ? "inf" : Decimals(score.PsnrDb, 1);
  return text + " dB";
}

bool QualityIsLow(const TQualityScore& score) {
  return score.Kind == TQualityScore::TKind::Measured && ShownSsim(score.Ssim) < LowQualitySsim;
}

std::string QualityNoteText(const TQualityScore& score) {
  switch (score.Kind) {
    case TQualityScore::TKind::Measured:
      if (QualityIsLow(score))
        return QualityFiguresText(score) + " (under SSIM 0.95: the output looks unlike its source)";
      return QualityFiguresText(score);
    case TQualityScore::TKind::Failed:
      return "Quality not checked: " + score.Reason;
    case TQualityScore::TKind::Aborted:
      return "Quality check stopped";
    case TQualityScore::TKind::NoPictures:
      // An output without pictures says nothing, and neither does any kind not listed.
      break;
  }
  return {};
}

std::string QualityChecksLeftText(int left) {
  // For example, 1 gives "Checking quality: 1 file left", while 0 or 2 gives "files".
  return "Checking quality: " + std::to_string(left) + (left == 1 ? " file" : " files") + " left";
}

}  // namespace trovenix
