/*
 * Keeps at most one pending edit per location. FindPendingEdit returns a 1-based index so that 0
 * can mean none, and RecordPendingEdit overwrites in place or appends.
 */
#include "listedit/pending_edits.hpp"

namespace tarnwick {

std::size_t FindPendingEdit(const std::vector<ParameterEntry>& pending, const ParameterEntry& entry) {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].location == entry.location) return i + 1;
  }
  return 0;
}

void RecordPendingEdit(std::vector<ParameterEntry>& pending, const ParameterEntry& entry) {
  const std::size_t k = FindPendingEdit(pending, entry);
  if (k > 0) {
    pending[k - 1] = entry;
  } else {
    pending.push_back(entry);
  }
}

}  // namespace tarnwick
