// Steps the option builders of today's entries share: extra option lines, the
// source's tags, the index at the front of an MP4, and the chosen sound.
#pragma once

#include <string>

#include "engine/EngineOptions.h"
#include "profiles/ProfileState.h"

namespace trovenix {

// Appends a line (nothing for an empty one).
void AddLine(std::string& lines, const std::string& line);

// The source's title, creation time and chapters stay.
void KeepTags(std::string& lines);

// The index at the front of an MP4 file: it plays while it downloads.
void IndexAtFront(const TProfileState& state, const TOutputOptions& options, std::string& lines);

// The sound settings every entry with a rate, sampling and channel list
// shares. Throws TConvertError when a selected rate is no number.
void ChosenSound(const TProfileState& state, TOutputOptions& options);

}  // namespace trovenix
