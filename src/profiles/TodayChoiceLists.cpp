// The list routines of the catalogue's second part.
#include "profiles/TodayFormats.h"

namespace trovenix {
namespace {

using Items = std::vector<std::string>;
using A = TListAction;

const Items& QualitySteps() {
  static const Items items = {"High Quality", "Standard Quality", "Small File"};
  return items;
}

const Items& PictureHeights() {
  static const Items items = {"Original", "2160p", "1440p", "1080p", "720p", "480p"};
  return items;
}

// "Original" keeps the source's timing; the others are upper limits.
const Items& FrameRateLimits() {
  static const Items items = {"Original", "60 fps", "50 fps", "30 fps", "25 fps", "24 fps"};
  return items;
}

const Items& AacRates() {
  static const Items items = {"96 Kbps",  "128 Kbps", "160 Kbps",
                              "192 Kbps", "256 Kbps", "320 Kbps"};
  return items;
}

const Items& OpusRates() {
  static const Items items = {"64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps"};
  return items;
}

// The sound of every entry of the part: stereo or the source's channels.
void TodaySound(TChoiceListPlan& plan, const std::string& codec, const Items& rates,
                const std::string& rate, TListAction sampling) {
  plan.AudioCodec = A::Only(codec);
  plan.AudioBitrate = A::Replaced(rates, rate);
  plan.SamplingRate = std::move(sampling);
  plan.AudioChannels = A::Replaced({"Stereo", "Original"}, "Stereo");
  plan.AspectRatio = A::Select("Original");
}

TChoiceListPlan QualityLists(const std::string& codec, bool opus) {
  TChoiceListPlan plan;
  plan.VideoCodec = A::Only(codec);
  plan.VideoSize = A::Replaced(PictureHeights(), "Original");
  plan.VideoBitrate = A::Replaced(QualitySteps(), "Standard Quality");
  plan.VideoFramerate = A::Replaced(FrameRateLimits(), "Original");
  // Opus is coded at 48 kHz whatever the source's rate.
  if (opus)
    TodaySound(plan, "opus", OpusRates(), "128 Kbps", A::Only("48000 Hz"));
  else
    TodaySound(plan, "aac", AacRates(), "160 Kbps",
               A::Replaced({"Original", "48000 Hz", "44100 Hz"}, "Original"));
  return plan;
}

}  // namespace

std::optional<TChoiceListPlan> TodayChoiceListPlan(int profileCode) {
  switch (profileCode) {
    case 100:
      return QualityLists("H264", false);
    case 101:
      return QualityLists("H265", false);
    case 102:
      return QualityLists("AV1", true);
    case 103:
      return QualityLists("VP9", true);
    default:
      return std::nullopt;
  }
}

}  // namespace trovenix
