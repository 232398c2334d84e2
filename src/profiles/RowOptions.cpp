#include "profiles/RowOptions.h"

#include "profiles/BatchRules.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/FormatTable.h"
#include "profiles/LoudnessChoice.h"
#include "profiles/OptionBuilders.h"
#include "profiles/TodayFormats.h"
#include "profiles/VolumeControl.h"

namespace trovenix {

TInputOptions RowInputOptions(const std::string& sourcePath) {
  TInputOptions options;
  options.FileName = sourcePath;
  options.StartTime = 0;
  return options;
}

TOutputOptions RowOutputOptions(const TProfileState& state, const std::string& videoSizeCell,
                                const std::string& durationCell, const TCutRange& range) {
  TOutputOptions options;
  BuildOutputOptions(state, options);
  // Today's formats keep the source's rate or limit it, as their builders say.
  const TheAVCodec* row = FindFormatRow(state.ComboOutputFormat.Text());
  const bool today = row && IsTodayProfileCode(row->ProfileCode);
  if (!today) options.FrameRate = SelectedFrameRate(state);
  options.Volume = state.VolumeValue;
  // For today's formats the middle of the track bar leaves the sound exactly
  // as it is, so that a track can be copied; a copy of every stream has no
  // sound to change at all.
  if (today && (state.VolumeValue == VolumeForPosition(UnchangedVolumePosition) ||
                !CanChangeVolume(row->ProfileCode)))
    options.Volume = UnchangedEngineVolume;
  // Also for a copy of every stream: the engine says that its sound stays.
  AddLoudnessOption(state, options);
  options.AspectRatio = AspectRatioText(state.ComboAspectRatio.ItemIndex, videoSizeCell);
  const int limitMs = RecordingTimeForDuration(durationCell);
  if (limitMs >= 0 && !range.Set()) options.RecordingTime = limitMs;
  AddCutOptions(range, row && CopiesPictures(row->ProfileCode), options);
  return options;
}

}  // namespace trovenix
