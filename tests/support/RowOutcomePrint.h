// Row outcomes in test failures read as the list shows them.
#pragma once

#include <ostream>

#include "batch/RowOutcome.h"

namespace trovenix {

inline void PrintTo(TRowOutcome outcome, std::ostream* out) {
  *out << (outcome == TRowOutcome::None ? "(none)" : RowOutcomeText(outcome));
}

}  // namespace trovenix
