// Scheduling priority of conversion threads.
#pragma once

#include "engine/EngineOptions.h"

namespace trovenix {

// Lowers the calling thread's scheduling priority for the given level; best
// effort: a refusal of the system is ignored.
void ApplyThreadPriority(TConvertPriority priority);

}  // namespace trovenix
