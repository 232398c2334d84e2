/*
 * Fills the output-format list from the format tables and handles picks in it. The picked row's
 * profile code decides the choice lists, the bit-rate caption, the extension and whether the video
 * controls are enabled. ComboOutputFormatChange puts a separator pick back at LastFormatIndex and
 * records each real pick there. BuildOutputOptions hands a row's code to today's builder or to one
 * of the older builders. ResolveFormatArgument turns a command-line position or name into a list
 * position.
 */
#include "profiles/FormatCatalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/Text.h"
#include "profiles/ChoiceLists.h"
#include "profiles/FitFormats.h"
#include "profiles/FormatTable.h"
#include "profiles/OptionBuilders.h"
#include "profiles/TodayFormats.h"

namespace trovenix {
namespace {

constexpr int DefaultDropDownCount = 25;

// With no read hook, or a hook that returns nothing, the list drops down 25 rows.
int DropDownCountFromSetting(const TFormatChangeHooks& hooks) {
  if (!hooks.ReadDropDownItems) return DefaultDropDownCount;
  const std::optional<int> count = hooks.ReadDropDownItems();
  return count ? *count : DefaultDropDownCount;
}

// A row counts as a separator when its text contains the mark anywhere.
bool IsSeparator(const std::string& text) {
  return text.find(FormatSeparatorMark) != std::string::npos;
}

// The channel list of the first part's entries, which only select in it;
// an entry of today's formats may have left "Stereo" and "Original" there.
void RestoreFirstPartChannels(TChoiceControl& channels) {
  const std::vector<std::string> firstPart = {"Stereo", "Mono"};
  if (channels.Items == firstPart) return;
  const std::string selected = channels.Text();
  // Any choice but Mono, including Original, becomes Stereo.
  channels.Replace(firstPart, selected == "Mono" ? "Mono" : "Stereo");
}

}  // namespace

void FillFormatCatalogue(TProfileState& state) {
  state.ComboOutputFormat.Clear();
  state.ComboOutputFormat.Items = FormatCatalogueItems();
  // The first fill opens the list to show every item; later picks and drop-downs set the count
  // from the setting again.
  state.ComboOutputFormat.DropDownCount = static_cast<int>(state.ComboOutputFormat.Items.size());
  state.ComboOutputFormat.SelectIndex(0);
}

void FillChoiceLists(TProfileState& state) {
  const TheAVCodec* row = FindFormatRow(state.ComboOutputFormat.Text());
  if (row == nullptr) return;
  state.OutputExtension = row->ExtensionTag;
  // Today's entries get their own full plan. An older entry first gets its two channel choices
  // back, then applies a plan only when its code has one, so its other lists stay as they were.
  if (const auto plan = TodayChoiceListPlan(row->ProfileCode)) {
    ApplyChoiceListPlan(*plan, state);
  } else {
    RestoreFirstPartChannels(state.ComboAudioChannels);
    if (const auto plan = ChoiceListPlan(row->ProfileCode)) ApplyChoiceListPlan(*plan, state);
  }
  state.LabelVideoBitrate = IsFitProfileCode(row->ProfileCode)      ? TargetSizeCaption
                            : ChoosesVideoQuality(row->ProfileCode) ? VideoQualityCaption
                                                                    : VideoBitrateCaption;
}

void UpdateVideoControls(TProfileState& state, const std::string& tag) {
  // Sound alone: MP3, and the Opus, FLAC and M4A entries of today's formats.
  const std::string lower = Lower(tag);
  // The tag is lowered first, so "MP3" and "mp3" both turn the video controls off.
  const bool enabled = lower != "mp3" && lower != "opus" && lower != "flac" && lower != "m4a";
  for (TChoiceControl* control :
       {&state.ComboVideoSize, &state.ComboVideoBitrate, &state.ComboVideoFramerate,
        &state.ComboVideoCodec, &state.ComboLetterBox})
    control->Enabled = enabled;
}

void ComboOutputFormatChange(TProfileState& state, const TFormatChangeHooks& hooks) {
  if (IsSeparator(state.ComboOutputFormat.Text())) {
    // Selecting a position from here does not count as the user's change.
    state.ComboOutputFormat.SelectIndex(state.LastFormatIndex);
    return;
  }
  FillChoiceLists(state);
  // When no row matches, the extension from before stays and is still written to the output
  // column.
  if (const TheAVCodec* row = FindFormatRow(state.ComboOutputFormat.Text()))
    state.OutputExtension = row->ExtensionTag;
  if (hooks.WriteOutputColumn) hooks.WriteOutputColumn(state.OutputExtension);
  UpdateVideoControls(state, state.OutputExtension);
  state.ComboOutputFormat.DropDownCount = DropDownCountFromSetting(hooks);
  state.LastFormatIndex = state.ComboOutputFormat.ItemIndex;
}

void ComboOutputFormatDropDown(TProfileState& state, const TFormatChangeHooks& hooks) {
  state.ComboOutputFormat.DropDownCount = DropDownCountFromSetting(hooks);
}

void SelectFormat(TProfileState& state, int position, const TFormatChangeHooks& hooks) {
  state.ComboOutputFormat.SelectIndex(position);
  ComboOutputFormatChange(state, hooks);
}

void BuildOutputOptions(const TProfileState& state, TOutputOptions& options) {
  const TheAVCodec* row = FindFormatRow(state.ComboOutputFormat.Text());
  if (row == nullptr) return;
  if (IsTodayProfileCode(row->ProfileCode)) {
    BuildTodayOptions(row->ProfileCode, state, options);
    return;
  }
  // The codes are those of the older table: the six iPod and iPod Touch rows take the AAC device
  // builder, 3GP and 3G2 the AMR one, and the remaining older rows the generic one.
  switch (row->ProfileCode) {
    case 3:
    case 4:
    case 6:
    case 13:
    case 14:
    case 15:
      BuildAacDeviceOptions(state, options);
      break;
    case 0:
    case 1:
      BuildAmrOptions(state, options);
      break;
    case 18:
    case 19:
    case 20:
    case 49:
    case 50:
    case 53:
    case 58:
    case 59:
    case 60:
    case 61:
    case 37:
    case 22:
    case 23:
    case 41:
    case 27:
    case 28:
    case 29:
    case 26:
    case 45:
    case 31:
      BuildGenericOptions(state, options);
      break;
    // An unlisted code gets no builder but still gets the pixel format and channel cap below.
    default:
      break;
  }
  // What every device of the catalogue plays: 8-bit 4:2:0 pictures and at
  // most two channels of sound, whatever the source holds.
  options.PixelFormat = "yuv420p";
  options.MaxAudioChannels = 2;
}

std::optional<int> ResolveFormatArgument(const TProfileState& state, const std::string& argument,
                                         std::string& error) {
  const std::vector<std::string>& items = state.ComboOutputFormat.Items;
  int position = -1;
  const char* end = argument.data() + argument.size();
  // Only a whole-string number counts as a position; "12abc" or " 3" is looked up as a name
  // instead. A negative number such as "-1" parses and is then refused as outside the list.
  const auto [ptr, ec] = std::from_chars(argument.data(), end, position);
  if (!argument.empty() && ec == std::errc() && ptr == end) {
    if (position < 0 || position >= static_cast<int>(items.size())) {
      error = "format position " + argument + " is outside the list (0 to " +
              std::to_string(items.size() - 1) + ")";
      return std::nullopt;
    }
  } else {
    auto it = std::find(items.begin(), items.end(), argument);
    // An exact name wins; otherwise the first case-insensitive match is taken.
    if (it == items.end())
      it = std::find_if(items.begin(), items.end(),
                        [&](const std::string& item) { return Lower(item) == Lower(argument); });
    if (it == items.end()) {
      error = "unknown format \"" + argument + "\"; --list-formats shows the formats";
      return std::nullopt;
    }
    position = static_cast<int>(it - items.begin());
  }
  // Whether reached by position or by name, a separator row is refused.
  if (IsSeparator(items[static_cast<std::size_t>(position)])) {
    error = "format position " + std::to_string(position) + " is a separator, not a format";
    return std::nullopt;
  }
  return position;
}

}  // namespace trovenix
