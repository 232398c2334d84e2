// How many repeated pictures may fill a gap in a constant-rate video output.
// Damage can give one picture a time far ahead of the rest of its file, and
// repeating pictures until then would fill hours. A gap of a few seconds is
// always filled; a longer one only as far as the input shows that it really
// goes on that long: its other streams went on meanwhile, or the file states
// such a length (a still picture held in variable-rate video).
#pragma once

namespace trovenix {

// The longest gap filled without such a sign, in seconds.
inline constexpr double UnprovenGapSeconds = 5.0;

// Of the wanted repeats, each frameSeconds long and starting at fromSeconds,
// those that may be written. provenSeconds is how far the input shows that
// it goes; below fromSeconds (or not a number) when nothing shows it.
int AllowedGapRepeats(int wanted, double frameSeconds, double fromSeconds, double provenSeconds);

}  // namespace trovenix
