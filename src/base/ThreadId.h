// The kernel's id of a thread, as the log lines and the user-interface
// thread interface name it.
#pragma once

#include <cstdint>

namespace trovenix {

// The kernel's id of the calling thread; never 0.
std::uint32_t CurrentThreadId();

}  // namespace trovenix
