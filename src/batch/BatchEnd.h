// Why a batch ended.
#pragma once

namespace trovenix {

enum class TBatchEnd {
  // Every row was handled: "All Conversions Completed" follows.
  Completed,
  // The user stopped it; a task still running ends on its own later.
  Stopped,
};

}  // namespace trovenix
