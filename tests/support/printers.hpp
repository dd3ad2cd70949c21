// How GoogleTest prints the core's records in failure messages.
#pragma once

#include <ostream>

#include "shell/records.hpp"
#include "shell/view.hpp"

namespace tarnwick {

// Prints every field in braces with name and comment quoted, so a failed comparison shows which
// field differs.
inline void PrintTo(const ParameterEntry& entry, std::ostream* out) {
  *out << "{name \"" << entry.name << "\", comment \"" << entry.comment << "\", value "
       << entry.value << ", location " << entry.location << "}";
}

// Shows where the change applies, then its current and wanted values as now -> wanted.
inline void PrintTo(const SetChange& change, std::ostream* out) {
  *out << "{row " << change.row << ", " << change.key << " \"" << change.name << "\", " << change.now
       << " -> " << change.wanted << "}";
}

// Shows the line number, the quoted line text and the quoted reason.
inline void PrintTo(const SetProblem& problem, std::ostream* out) {
  *out << "{line " << problem.line << " \"" << problem.text << "\": \"" << problem.reason << "\"}";
}

}  // namespace tarnwick
