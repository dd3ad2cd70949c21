// Pending edits: values shown in the list but not yet saved, at most one per
// location, in the order their locations were first edited.
#pragma once

#include <vector>

#include "shell/records.hpp"

namespace tarnwick {

// 1-based position of the first pending edit with `entry`'s location; 0 if
// there is none. Only locations are compared.
std::size_t FindPendingEdit(const std::vector<ParameterEntry>& pending, const ParameterEntry& entry);

// Replaces the pending edit of `entry`'s location by a copy of `entry`,
// keeping its place, or appends a copy when the location has none.
void RecordPendingEdit(std::vector<ParameterEntry>& pending, const ParameterEntry& entry);

}  // namespace tarnwick
