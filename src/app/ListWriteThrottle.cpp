#include "app/ListWriteThrottle.h"

#include <algorithm>

namespace trovenix {

std::optional<std::int64_t> TListWriteThrottle::Changed(std::int64_t nowMs) {
  if (waiting_) return std::nullopt;
  waiting_ = true;
  if (!lastWriteMs_) return 0;
  // A clock that went back does not make the wait longer than one period.
  return std::clamp<std::int64_t>(*lastWriteMs_ + ListWriteEveryMs - nowMs, 0, ListWriteEveryMs);
}

void TListWriteThrottle::Written(std::int64_t nowMs) {
  lastWriteMs_ = nowMs;
  waiting_ = false;
}

}  // namespace trovenix
