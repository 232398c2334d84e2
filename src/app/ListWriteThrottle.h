// When the kept file list is written: a change waits until ListWriteEveryMs
// have passed since the last write, so that a burst of changes (a thousand
// files added, a progress cell ticking) costs a few writes, not one each; the
// first change after a quiet spell is written at the next turn of the event
// loop. Writes the keeper makes at once count as writes too. Free of Qt: the
// keeper gives the times, so tests can drive it with their own clock.
#pragma once

#include <cstdint>
#include <optional>

namespace trovenix {

inline constexpr std::int64_t ListWriteEveryMs = 250;

class TListWriteThrottle {
 public:
  // A change at nowMs. When no write waits yet, the delay after which one is
  // due (0: at once); nothing when one already waits and takes this change.
  std::optional<std::int64_t> Changed(std::int64_t nowMs);
  // The list was written at nowMs: nothing waits any longer.
  void Written(std::int64_t nowMs);
  bool Waiting() const { return waiting_; }

 private:
  std::optional<std::int64_t> lastWriteMs_;
  bool waiting_ = false;
};

}  // namespace trovenix
