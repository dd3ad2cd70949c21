// How GoogleTest prints the core's records in failure messages.
#pragma once

#include <ostream>

#include "shell/records.hpp"

namespace tarnwick {

inline void PrintTo(const ParameterEntry& entry, std::ostream* out) {
  *out << "{name \"" << entry.name << "\", comment \"" << entry.comment << "\", value "
       << entry.value << ", location " << entry.location << "}";
}

}  // namespace tarnwick
