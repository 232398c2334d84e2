// The catalogue's second part, after the device and container entries: today's video
// codecs by quality, today's devices, copies without re-encoding, sound alone
// and files that fit a size.
// Each entry has its own list routine and option builder.
#pragma once

#include <array>
#include <optional>

#include "engine/EngineOptions.h"
#include "profiles/ChoiceLists.h"
#include "profiles/FormatTable.h"
#include "profiles/ProfileState.h"

namespace trovenix {

extern const std::array<TheAVCodec, 16> TodayFormatTable;

// Rows of TodayFormatTable after which the list shows a separator (the part
// as a whole begins with one).
extern const std::array<std::size_t, 4> TodaySeparatorsAfter;

// Whether a profile code is one of the part's (100 and up).
inline bool IsTodayProfileCode(int profileCode) {
  return profileCode >= 100;
}

// Whether the entry encodes its pictures by quality: its video bit-rate list
// holds quality steps and the label beside it says so.
bool ChoosesVideoQuality(int profileCode);

// Whether the entry's sound can be made louder or quieter (not when every
// stream is copied).
inline bool CanChangeVolume(int profileCode) {
  return profileCode != 108;
}

// The list routine of a profile code of the part; none for other codes.
std::optional<TChoiceListPlan> TodayChoiceListPlan(int profileCode);

// The option builder of a profile code of the part. Throws TConvertError
// when a selected rate is no number.
void BuildTodayOptions(int profileCode, const TProfileState& state, TOutputOptions& options);

// The captions of the video bit-rate list: of bit rates, and of quality steps.
inline constexpr const char* VideoBitrateCaption = "Video Bitrate : ";
inline constexpr const char* VideoQualityCaption = "Video Quality : ";

}  // namespace trovenix
