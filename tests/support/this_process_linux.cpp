/*
 * The id comes from getpid, cast to an unsigned 32-bit value.
 */
#include <unistd.h>

#include "support/this_process.hpp"

namespace tarnwick::testing {

std::uint32_t ThisProcessId() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace tarnwick::testing
