/*
 * The id comes straight from GetCurrentProcessId, already unsigned 32-bit.
 */
#include <windows.h>

#include "support/this_process.hpp"

namespace tarnwick::testing {

std::uint32_t ThisProcessId() { return GetCurrentProcessId(); }

}  // namespace tarnwick::testing
