/*
 * Free functions that apply window actions to a TMainWindowModel. They lock and unlock the
 * settings controls around a batch, keep the output-format list's drop-down count in step with the
 * additional options, build the format-change hooks, and remember where the folder picker opens.
 */
#include "app/MainWindowModel.h"

#include <utility>

namespace trovenix {
namespace {

// Sets one enabled value on the twelve profile choice lists and the ten command flags, so
// DisableControls and EnableControls always touch the same set.
void SetLockableEnabled(TMainWindowModel& model, bool enabled) {
  TProfileState& p = model.Profile;
  // The first element is cast so that the braced list has the single element type TChoiceControl*.
  for (TChoiceControl* control :
       {static_cast<TChoiceControl*>(&p.ComboOutputFormat), &p.ComboVideoSize, &p.ComboVideoBitrate,
        &p.ComboVideoFramerate, &p.ComboVideoCodec, &p.ComboLetterBox, &p.ComboAudioBitrate,
        &p.ComboAudioChannels, &p.ComboSamplingRate, &p.ComboAudioCodec, &p.ComboAspectRatio,
        &p.ComboLoudness})
    control->Enabled = enabled;
  TCommandControls& c = model.Commands;
  for (bool* flag : {&c.AddVideo, &c.Remove, &c.ClearAll, &c.ConvertNow, &c.TrackBar1,
                     &c.ListContextMenu, &c.MenuFile, &c.MenuOptions, &c.MenuSkins, &c.MenuHelp})
    *flag = enabled;
}

}  // namespace

TFormatChangeHooks FormatHooks(TMainWindowModel& model,
                               std::function<void(const std::string&)> writeOutputColumn) {
  TFormatChangeHooks hooks;
  hooks.WriteOutputColumn = std::move(writeOutputColumn);
  // The count is read on each call, so a later SetDropDownItems is seen; the lambda holds a
  // reference, so the model must outlive the hooks.
  hooks.ReadDropDownItems = [&model]() -> std::optional<int> {
    return model.Options.DropDownItems;
  };
  return hooks;
}

void SetDropDownItems(TMainWindowModel& model, int value) {
  // Only a value that changed is copied, and the copy is the clamped value kept in Options, not
  // the raw input.
  if (model.Options.SetDropDownItems(value))
    model.Profile.ComboOutputFormat.DropDownCount = model.Options.DropDownItems;
}

void DisableControls(TMainWindowModel& model) {
  SetLockableEnabled(model, false);
}

void EnableControls(TMainWindowModel& model) {
  SetLockableEnabled(model, true);
}

std::string FolderPickerStart(const TMainWindowModel& model) {
  // Example: with nothing picked and the box reading /home/u/out, the picker opens there; after
  // /media/x was picked it opens at /media/x.
  return model.LastPickedFolder.empty() ? model.OutputFolder : model.LastPickedFolder;
}

void FolderPicked(TMainWindowModel& model, const std::string& folder) {
  model.LastPickedFolder = folder;
  model.OutputFolder = folder;
}

}  // namespace trovenix
