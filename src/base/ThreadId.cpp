/*
 * Reads the calling thread's kernel id through gettid.
 */
#include "base/ThreadId.h"

#include <unistd.h>

namespace trovenix {

std::uint32_t CurrentThreadId() {
  return static_cast<std::uint32_t>(gettid());
}

}  // namespace trovenix
