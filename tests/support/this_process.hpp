// The running test program's own process id, as the system numbers it.
// Platform files: this_process_linux.cpp, this_process_win32.cpp.
#pragma once

#include <cstdint>

namespace tarnwick::testing {

std::uint32_t ThisProcessId();

}  // namespace tarnwick::testing
