// The list routines of the catalogue's second part.
#include "profiles/TodayFormats.h"

#include "profiles/FitFormats.h"

namespace trovenix {
namespace {

using Items = std::vector<std::string>;
using A = TListAction;

// Shown in the video bit-rate control in place of rates; the builders read the selected text back,
// so an item renamed here would count as Standard Quality.
const Items& QualitySteps() {
  static const Items items = {"High Quality", "Standard Quality", "Small File"};
  return items;
}

// Each height ends in 'p', the character the quality builder passes when it reads the chosen
// limit; "Original" sets no limit.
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

const Items& MusicAacRates() {
  static const Items items = {"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"};
  return items;
}

// The sampling list of the AAC entries: keep the source's rate or pick a common one, with
// "Original" selected.
TListAction SourceOrCommonRates() {
  return A::Replaced({"Original", "48000 Hz", "44100 Hz"}, "Original");
}

// The sound of every entry of the part: stereo or the source's channels.
void TodaySound(TChoiceListPlan& plan, const std::string& codec, TListAction rates,
                TListAction sampling) {
  // The aspect ratio only gets a selection, not a new list, so its items stay as they were.
  plan.AudioCodec = A::Only(codec);
  plan.AudioBitrate = std::move(rates);
  plan.SamplingRate = std::move(sampling);
  // "Original" leaves the channel count to the source, since ChosenSound sets two channels only
  // for "Stereo".
  plan.AudioChannels = A::Replaced({"Stereo", "Original"}, "Stereo");
  plan.AspectRatio = A::Select("Original");
}

void AacSound(TChoiceListPlan& plan) {
  TodaySound(plan, "aac", A::Replaced(AacRates(), "160 Kbps"), SourceOrCommonRates());
}

// Opus is coded at 48 kHz whatever the source's rate.
void OpusSound(TChoiceListPlan& plan, const std::string& rate) {
  // rate is the item selected among the Opus rates; the sampling list holds nothing but 48000 Hz.
  TodaySound(plan, "opus", A::Replaced(OpusRates(), rate), A::Only("48000 Hz"));
}

// The lists of an entry that encodes by quality; opus picks the Opus sound with 128 Kbps selected,
// otherwise AAC with 160 Kbps selected.
TChoiceListPlan QualityLists(const std::string& codec, bool opus) {
  TChoiceListPlan plan;
  plan.VideoCodec = A::Only(codec);
  plan.VideoSize = A::Replaced(PictureHeights(), "Original");
  plan.VideoBitrate = A::Replaced(QualitySteps(), "Standard Quality");
  plan.VideoFramerate = A::Replaced(FrameRateLimits(), "Original");
  if (opus)
    OpusSound(plan, "128 Kbps");
  else
    AacSound(plan);
  return plan;
}

// The upload keeps the source's size and rate at the highest quality.
TChoiceListPlan UploadLists() {
  TChoiceListPlan plan;
  plan.VideoCodec = A::Only("H264");
  plan.VideoSize = A::Only("Original");
  plan.VideoBitrate = A::Only("High Quality");
  plan.VideoFramerate = A::Only("Original");
  // A single 384 Kbps item, which is not among AacRates, so the upload's sound rate cannot be
  // changed.
  TodaySound(plan, "aac", A::Only("384 Kbps"), SourceOrCommonRates());
  return plan;
}

// Packets are copied: nothing of the pictures can be chosen.
TChoiceListPlan CopyLists(bool convertSound) {
  TChoiceListPlan plan;
  plan.VideoCodec = A::Only("Copy");
  // The chained assignment gives the three picture lists the same single "Original" item.
  plan.VideoSize = plan.VideoBitrate = plan.VideoFramerate = A::Only("Original");
  if (convertSound) {
    // Sampling is fixed at "Original" here, unlike the other AAC entries, so each track keeps the
    // source's rate.
    TodaySound(plan, "aac", A::Replaced(AacRates(), "160 Kbps"), A::Only("Original"));
  } else {
    plan.AudioCodec = A::Only("Copy");
    plan.AudioBitrate = plan.SamplingRate = plan.AudioChannels = A::Only("Original");
    plan.AspectRatio = A::Select("Original");
  }
  return plan;
}

TChoiceListPlan SoundLists(const std::string& codec, TListAction rates) {
  TChoiceListPlan plan;
  // These entries drop the picture, so every video list is emptied.
  plan.VideoCodec = plan.VideoSize = plan.VideoBitrate = plan.VideoFramerate = A::Emptied();
  // Opus ignores the rates argument, which is why code 110 passes an empty action and still gets
  // the Opus list.
  if (codec == "opus")
    OpusSound(plan, "128 Kbps");
  else
    TodaySound(plan, codec, std::move(rates), SourceOrCommonRates());
  return plan;
}

}  // namespace

// Maps each profile code of the part to its plan and returns nullopt for any other code; several
// codes share one plan, e.g. 104 and 106 get the same lists as 100.
std::optional<TChoiceListPlan> TodayChoiceListPlan(int profileCode) {
  switch (profileCode) {
    case 100:
    case 104:
    case 106:
      return QualityLists("H264", false);
    case 101:
    case 105:
      return QualityLists("H265", false);
    case 102:
      return QualityLists("AV1", true);
    case 103:
      return QualityLists("VP9", true);
    case 107:
      return UploadLists();
    case 108:
      return CopyLists(false);
    case 109:
      return CopyLists(true);
    case 110:
      return SoundLists("opus", {});
    case 111:
      return SoundLists("flac", A::Only("Lossless"));
    case 112:
      return SoundLists("aac", A::Replaced(MusicAacRates(), "192 Kbps"));
    case 113:
      return SoundLists("alac", A::Only("Lossless"));
    // The two fit-to-size codes are handed on with their code, so one routine serves both.
    case FitH264ProfileCode:
    case FitVP9ProfileCode:
      return FitChoiceLists(profileCode);
    default:
      return std::nullopt;
  }
}

}  // namespace trovenix
