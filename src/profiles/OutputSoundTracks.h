// How many sound tracks a row's output carries, each converted at the entry's
// sound rate: the size estimates and the plans of a file that must fit a size
// count every one of them.
#pragma once

#include "profiles/ProfileState.h"
#include "profiles/SourceFacts.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

// Whether the container an entry writes holds several sound tracks side by
// side; one that holds a single track takes the first of those chosen.
bool EntryHoldsSeveralSoundTracks(const TProfileState& state);

// The sound tracks the engine converts of a source with the row's choice:
// none without sound; one for the usual choice (every one for the entries
// that take all by default); every track for "all"; the chosen numbers the
// source has (a number it lacks fails the row in the engine). At most one
// where the container holds no more. A source whose tracks are not known
// counts one for "all" and every number chosen.
int OutputSoundTracks(const TTrackChoice& choice, const TSourceFacts& source,
                      const TProfileState& state);

// The first sound track the choice names by number that the source lacks;
// 0 when it has every one, when it has no sound at all (the engine makes
// none then) or when its tracks are not known.
int MissingSoundTrack(const TTrackChoice& choice, const TSourceFacts& source);

}  // namespace trovenix
