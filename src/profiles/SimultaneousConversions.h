// How many rows a batch converts at the same time: the choice "Auto" or a
// number from 1 to 8.
#pragma once

#include <string>
#include <vector>

#include "profiles/ProfileState.h"

namespace trovenix {

inline constexpr const char* SimultaneousAuto = "Auto";
inline constexpr int SimultaneousMost = 8;

// "Auto", "1", ..., "8".
const std::vector<std::string>& SimultaneousConversionItems();

// The number of rows side by side for a choice. "Auto" is one, or two on a
// machine of at least six cores when the entry's video encoder is not one
// that spreads itself over every core (H.264, H.265, VP9 and AV1 do): the
// older encoders, sound alone and copies leave cores idle. A choice that is
// not one of the items counts as "Auto".
int SimultaneousConversions(const std::string& choice, const TProfileState& profile,
                            unsigned cores);

}  // namespace trovenix
