// A format of the catalogue with the choices it starts with, as a fresh
// window shows them once the format is picked: what a watched folder's files
// are converted with.
#pragma once

#include <optional>
#include <string>

#include "profiles/ProfileState.h"

namespace trovenix {

// The state of a fresh window with the entry of that display name picked;
// nothing when no entry of the catalogue has it (a separator, or a name an
// older version knew).
std::optional<TProfileState> FormatWithDefaults(const std::string& displayName);

}  // namespace trovenix
