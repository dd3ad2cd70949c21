#include "listedit/list_rows.hpp"

#include <algorithm>

#include "shell/gbk_text.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {

std::string FormatListRow(const ParameterEntry& entry, std::int32_t maxNameLength) {
  std::string row = entry.name;
  const std::int64_t fill = static_cast<std::int64_t>(maxNameLength) -
                            static_cast<std::int64_t>(entry.name.size());
  if (fill > 0) row.append(static_cast<std::size_t>(fill), ' ');
  row.append(3, ' ');
  row += FormatDecimal(entry.value);
  row.append(6, ' ');
  return row;
}

std::int32_t LongestNameLength(const std::vector<ParameterEntry>& singles,
                               const std::vector<ParameterEntry>& pairs) {
  std::size_t longest = 0;
  for (const auto* list : {&singles, &pairs}) {
    for (const ParameterEntry& entry : *list) longest = std::max(longest, entry.name.size());
  }
  return static_cast<std::int32_t>(longest);
}

void AppendRows(View& view, const std::vector<const ParameterEntry*>& entries,
                std::int32_t maxNameLength) {
  for (const ParameterEntry* entry : entries) {
    view.AppendRow(FormatListRow(*entry, maxNameLength), entry->location);
  }
}

ParameterEntry ParseListRow(const std::string& rowText, int row, bool takeLocation,
                            const View& view) {
  ParameterEntry entry;
  entry.name = rowText.substr(0, rowText.find(' '));
  const std::string trimmed = TrimBlanks(rowText);
  const std::size_t lastBlank = trimmed.rfind(' ');
  entry.value = DecimalTextToInt(lastBlank == std::string::npos ? trimmed
                                                                : trimmed.substr(lastBlank + 1));
  entry.location = takeLocation ? view.RowStoredValue(row) : 0;
  return entry;
}

void RewriteListRow(View& view, int row, const ParameterEntry& entry, std::int32_t maxNameLength) {
  view.SetRowText(row, FormatListRow(entry, maxNameLength));
}

const ParameterEntry* FindTableEntry(const App& app, std::int32_t location) {
  const std::vector<ParameterEntry>* lists[2] = {nullptr, nullptr};
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    lists[0] = &app.liveParameterTable.singles;
    lists[1] = &app.liveParameterTable.pairs;
  } else if (app.sourceState.sourceMode == SourceMode::kFile) {
    lists[0] = &app.fileParameterTable.singles;
    lists[1] = &app.fileParameterTable.pairs;
  } else {
    return nullptr;
  }
  for (const auto* list : lists) {
    for (const ParameterEntry& entry : *list) {
      // Empty live singles (1..5) have location 0 and no name: never a match.
      if (entry.location == location && !(entry.location == 0 && entry.name.empty())) {
        return &entry;
      }
    }
  }
  return nullptr;
}

std::int32_t ActiveMaxNameLength(const App& app) {
  switch (app.sourceState.sourceMode) {
    case SourceMode::kLive:
      return app.liveParameterTable.maxNameLength;
    case SourceMode::kFile:
      return app.fileParameterTable.maxNameLength;
    case SourceMode::kNone:
      break;
  }
  return -1;
}

std::string HoverComment(const App& app, int row) {
  if (row < 0) return std::string();
  const auto r = static_cast<std::size_t>(row);
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    const LiveParameterTable& table = app.liveParameterTable;
    if (r == 0) return table.singles.size() >= 6 ? table.singles[5].comment : std::string();
    return r <= table.pairs.size() ? table.pairs[r - 1].comment : std::string();
  }
  if (app.sourceState.sourceMode == SourceMode::kFile) {
    const FileParameterTable& table = app.fileParameterTable;
    if (r < 6) return r < table.singles.size() ? table.singles[r].comment : std::string();
    return r - 6 < table.pairs.size() ? table.pairs[r - 6].comment : std::string();
  }
  return std::string();
}

void OnHoverTick(App& app) {
  const std::vector<int> selected = app.view.SelectedRows();
  if (app.view.IsMouseOverList() && selected.size() == 1) {
    app.view.ShowHoverLabel(HoverComment(app, selected[0]));
  } else {
    app.view.HideHoverLabel();
  }
}

void OnListRightClick(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kNone) app.view.ShowListPopupMenu();
}

}  // namespace tarnwick
