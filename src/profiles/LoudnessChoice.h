// The "Even out loudness" choice of the audio settings: its items, the
// target in LUFS each stands for, and the engine option it gives a row.
#pragma once

#include <string>
#include <vector>

#include "engine/EngineOptions.h"
#include "profiles/ChoiceControl.h"
#include "profiles/ProfileState.h"

namespace trovenix {

// "Off" first (the default), then the targets: -23 (broadcast), -16 (phones
// and web), -14 (music apps).
const std::vector<std::string>& LoudnessItems();

// Whether a number is one of the targets that can be chosen.
bool IsLoudnessTarget(int lufs);

// The target the control's selection stands for; 0 when off or nothing is
// selected.
int SelectedLoudnessTarget(const TChoiceControl& control);

// Selects the item of a target; 0 and any number that is no target select
// "Off".
void SelectLoudnessTarget(TChoiceControl& control, int lufs);

// Adds "loudness=TARGET" to the options' engine lines when a target is chosen.
void AddLoudnessOption(const TProfileState& state, TOutputOptions& options);

}  // namespace trovenix
