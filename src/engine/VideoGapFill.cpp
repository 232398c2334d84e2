/*
 * Caps the repeats that fill a constant-rate gap, by a fixed limit or by how far the input is
 * proven to go.
 */
#include "engine/VideoGapFill.h"

#include <algorithm>
#include <cmath>

namespace trovenix {

int AllowedGapRepeats(int wanted, double frameSeconds, double fromSeconds, double provenSeconds) {
  if (wanted <= 0 || !(frameSeconds > 0.0)) return std::max(wanted, 0);
  if (static_cast<double>(wanted) * frameSeconds <= UnprovenGapSeconds) return wanted;
  if (!(provenSeconds > fromSeconds)) return 0;
  // For example, frameSeconds 0.04, fromSeconds 10 and provenSeconds 10.5 give 12.5, which rounds
  // to 13, so 200 wanted repeats (8 s) give 13.
  const double proven = std::floor((provenSeconds - fromSeconds) / frameSeconds + 0.5);
  return proven >= static_cast<double>(wanted) ? wanted : static_cast<int>(proven);
}

}  // namespace trovenix
