/*
 * Moves the kept choices between a settings store and the window model; the skin is reached
 * through the subject's two callbacks. LoadSettings reads the watched folders and the loudness
 * first, then the required values through ReadChoices. If one of those is missing or of the wrong
 * type, it writes everything back with SaveSettings and stops, so the later options and the skin
 * are not read. SaveSettings writes every value and flushes; SaveWatchFolders writes and flushes
 * the folders alone.
 */
#include "app/Settings.h"

#include "base/Text.h"
#include "engine/OptionValues.h"
#include "profiles/LoudnessChoice.h"
#include "profiles/SimultaneousConversions.h"

namespace trovenix {
namespace {

// Steps 2 to 6 of the reading; false at the first value that is missing or
// of the wrong type.
bool ReadChoices(const ISettingsStore& store, TMainWindowModel& model) {
  // A missing folder reads as empty, as a first run has none.
  if (store.Contains(SettingOutputFolder)) {
    const auto folder = store.ReadString(SettingOutputFolder);
    if (!folder) return false;
    model.OutputFolder = *folder;
  } else {
    model.OutputFolder.clear();
  }

  const auto format = store.ReadInteger(SettingComboOutputFormat);
  if (!format) return false;
  // Selected as stored: a position past the end selects nothing. The choice
  // lists follow when the window is shown.
  if (*format >= 0) model.Profile.ComboOutputFormat.SelectIndex(*format);

  const auto overwrite = store.ReadInteger(SettingOverwrite);
  if (!overwrite) return false;
  model.Options.Overwrite = *overwrite != 0;

  const auto dropDownItems = store.ReadInteger(SettingDropDownItems);
  if (!dropDownItems) return false;
  // A negative count is ignored and the model keeps its value, as with the format and letterbox
  // positions.
  if (*dropDownItems >= 0) SetDropDownItems(model, *dropDownItems);

  const auto letterBox = store.ReadInteger(SettingLetterBox);
  if (!letterBox) return false;
  if (*letterBox >= 0) model.Profile.ComboLetterBox.SelectIndex(*letterBox);
  return true;
}

}  // namespace

void LoadSettings(ISettingsStore& store, TSettingsSubject& subject) {
  // Read first: a store rewritten because of a missing older value keeps
  // the folders instead of losing them.
  if (store.Contains(SettingWatchFolders)) {
    const auto folders = store.ReadString(SettingWatchFolders);
    // A present but unreadable value leaves the model's folders as they were.
    if (folders) subject.Model.WatchFolders = ParseFoldersToWatch(*folders);
  }
  if (store.Contains(SettingLoudness)) {
    const auto loudness = store.ReadInteger(SettingLoudness);
    // A present but unreadable value selects target 0.
    SelectLoudnessTarget(subject.Model.Profile.ComboLoudness, loudness.value_or(0));
  }
  if (!ReadChoices(store, subject.Model)) {
    // Writes the model as it now stands, including the values ReadChoices took before it failed.
    SaveSettings(store, subject);
    return;
  }
  TAdditionalOptions& options = subject.Model.Options;
  if (store.Contains(SettingSkipExisting)) {
    const auto skip = store.ReadInteger(SettingSkipExisting);
    options.SkipExisting = skip && *skip != 0;
  }
  if (store.Contains(SettingKeepFolders)) {
    const auto keep = store.ReadInteger(SettingKeepFolders);
    options.KeepFolders = keep && *keep != 0;
  }
  if (store.Contains(SettingSimultaneous)) {
    const auto count = store.ReadInteger(SettingSimultaneous);
    // Only 1 to SimultaneousMost is kept; any other number, or an unreadable value, becomes 0. A
    // missing value leaves the option unchanged.
    options.Simultaneous = count && *count >= 1 && *count <= SimultaneousMost ? *count : 0;
  }
  if (store.Contains(SettingCheckQuality)) {
    const auto check = store.ReadInteger(SettingCheckQuality);
    options.CheckQuality = check && *check != 0;
  }
  // Unlike the options above, the skin is read without Contains. A missing, unreadable or blank
  // value falls back to DefaultSkin.
  const auto skin = store.ReadString(SettingSkin);
  if (skin && !Trim(*skin).empty())
    subject.SetSkin(*skin);
  else
    subject.SetSkin(DefaultSkin);
}

void SaveSettings(ISettingsStore& store, const TSettingsSubject& subject) {
  const TMainWindowModel& model = subject.Model;
  store.WriteString(SettingOutputFolder, model.OutputFolder);
  store.WriteInteger(SettingComboOutputFormat, model.Profile.ComboOutputFormat.ItemIndex);
  store.WriteInteger(SettingOverwrite, model.Options.Overwrite ? 1 : 0);
  store.WriteInteger(SettingDropDownItems, model.Options.DropDownItems);
  store.WriteInteger(SettingLetterBox, model.Profile.ComboLetterBox.ItemIndex);
  store.WriteString(SettingSkin, subject.Skin());
  store.WriteInteger(SettingSkipExisting, model.Options.SkipExisting ? 1 : 0);
  store.WriteInteger(SettingKeepFolders, model.Options.KeepFolders ? 1 : 0);
  store.WriteInteger(SettingSimultaneous, model.Options.Simultaneous);
  store.WriteString(SettingWatchFolders, FoldersToWatchText(model.WatchFolders));
  store.WriteInteger(SettingCheckQuality, model.Options.CheckQuality ? 1 : 0);
  // Stored as the selected target number, which LoadSettings hands back to SelectLoudnessTarget.
  store.WriteInteger(SettingLoudness, SelectedLoudnessTarget(model.Profile.ComboLoudness));
  store.Flush();
}

void SaveWatchFolders(ISettingsStore& store, const TMainWindowModel& model) {
  store.WriteString(SettingWatchFolders, FoldersToWatchText(model.WatchFolders));
  store.Flush();
}

}  // namespace trovenix
