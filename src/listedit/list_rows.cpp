/*
 * Maps a ParameterTable's singles and pairs to list rows for the current mode, builds the row
 * texts, and keeps App's rows and their marks up to date. EntryAtRow is the one row-to-entry
 * mapping, and ListRowsOf, CatalogueKeyAtRow, RelistAfterReread and HoverComment all go through
 * it. ShowListRows replaces the rows outright and forgets the edit history. RelistAfterReread
 * keeps pending edits shown over the fresh values and flags the values that changed in the source.
 * Marks come from UpdateRowMarks, which reads App's pendingEdits and knownStockImage, so a pending
 * edit must be recorded before its row is rewritten.
 */
#include "listedit/list_rows.hpp"

#include <algorithm>

#include "listedit/edit_history.hpp"
#include "listedit/list_filter.hpp"
#include "listedit/pending_edits.hpp"
#include "shell/byte_order.hpp"
#include "shell/gbk_text.hpp"
#include "shell/settings.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {
namespace {

// Live mode lists the sixth single first, then the pairs; file mode lists
// every single, then the pairs.
constexpr std::size_t kLiveSingleIndex = 5;

}  // namespace

// Example: name "LP1", maxNameLength 5, value -12 gives "LP1", then 2 fill blanks, then 3 blanks,
// then "-12", then 6 blanks. That is the layout ParseListRow reads back.
std::string FormatListRow(const ParameterEntry& entry, std::int32_t maxNameLength) {
  std::string row = entry.name;
  // The subtraction is done in 64 bits so that a name longer than maxNameLength, or a
  // maxNameLength of -1, gives a negative fill and no padding, rather than a huge unsigned count.
  const std::int64_t fill = static_cast<std::int64_t>(maxNameLength) -
                            static_cast<std::int64_t>(entry.name.size());
  if (fill > 0) row.append(static_cast<std::size_t>(fill), ' ');
  row.append(3, ' ');
  row += FormatDecimal(entry.value);
  row.append(6, ' ');
  return row;
}

// Names are measured in bytes with size(), so a multibyte character counts once for each of its
// bytes.
std::int32_t LongestNameLength(const std::vector<ParameterEntry>& singles,
                               const std::vector<ParameterEntry>& pairs) {
  std::size_t longest = 0;
  for (const auto* list : {&singles, &pairs}) {
    for (const ParameterEntry& entry : *list) longest = std::max(longest, entry.name.size());
  }
  return static_cast<std::int32_t>(longest);
}

// Trace with 6 singles and 467 pairs. In live mode, row 0 is singles[5], row 1 is pairs[0], row
// 467 is pairs[466] and row 468 is null. In file mode, row 5 is singles[5] and row 6 is pairs[0].
// In live mode, a table with 5 or fewer singles makes row 0 null.
const ParameterEntry* EntryAtRow(const ParameterTable& table, SourceMode mode, int row) {
  if (row < 0) return nullptr;
  const auto r = static_cast<std::size_t>(row);
  switch (mode) {
    case SourceMode::kLive:
      if (r == 0) {
        return kLiveSingleIndex < table.singles.size() ? &table.singles[kLiveSingleIndex] : nullptr;
      }
      // r is at least 1 here, so r - 1 cannot wrap.
      return r <= table.pairs.size() ? &table.pairs[r - 1] : nullptr;
    case SourceMode::kFile:
      if (r < table.singles.size()) return &table.singles[r];
      // r is at least singles.size() here, so the subtraction cannot wrap.
      return r - table.singles.size() < table.pairs.size() ? &table.pairs[r - table.singles.size()]
                                                           : nullptr;
    case SourceMode::kNone:
      break;
  }
  return nullptr;
}

// Keys are 1-based. Live row 0 is single 6, and live row r is pair r. In file mode with 6 singles,
// row 6 is pair 1.
std::string CatalogueKeyAtRow(const ParameterTable& table, SourceMode mode, int row) {
  const ParameterEntry* entry = EntryAtRow(table, mode, row);
  if (!entry) return std::string();
  if (mode == SourceMode::kLive) {
    return row == 0 ? SingleCatalogueKey(static_cast<int>(kLiveSingleIndex) + 1)
                    : PairCatalogueKey(row);
  }
  const int singles = static_cast<int>(table.singles.size());
  return row < singles ? SingleCatalogueKey(row + 1) : PairCatalogueKey(row - singles + 1);
}

// Negative and out-of-range indices are dropped so that later indexing into listRows stays in
// range.
std::vector<int> ListedRows(const App& app, const std::vector<int>& selectedRows) {
  std::vector<int> rows;
  for (int row : selectedRows) {
    if (row >= 0 && static_cast<std::size_t>(row) < app.listRows.size()) rows.push_back(row);
  }
  return rows;
}

// Stops at the first row with no entry. EntryAtRow's rows are contiguous from 0, so every entry is
// listed. In live mode, a null row 0 lists nothing, even when there are pairs.
std::vector<ListRow> ListRowsOf(const ParameterTable& table, SourceMode mode) {
  std::vector<ListRow> rows;
  for (int row = 0;; ++row) {
    const ParameterEntry* entry = EntryAtRow(table, mode, row);
    if (!entry) break;
    rows.push_back({*entry, FormatListRow(*entry, table.maxNameLength)});
  }
  return rows;
}

// Every entry with this location, in both singles and pairs of the active table, takes the value.
// With no source, nothing changes.
void NoteSourceValue(App& app, std::int32_t location, std::int32_t value) {
  ParameterTable* table = app.sourceState.sourceMode == SourceMode::kLive   ? &app.liveParameterTable
                          : app.sourceState.sourceMode == SourceMode::kFile ? &app.fileParameterTable
                                                                            : nullptr;
  if (!table) return;
  for (std::vector<ParameterEntry>* entries : {&table->singles, &table->pairs}) {
    for (ParameterEntry& entry : *entries) {
      if (entry.location == location) entry.value = value;
    }
  }
}

const ParameterTable* ActiveTable(const App& app) {
  switch (app.sourceState.sourceMode) {
    case SourceMode::kLive:
      return &app.liveParameterTable;
    case SourceMode::kFile:
      return &app.fileParameterTable;
    case SourceMode::kNone:
      break;
  }
  return nullptr;
}

std::int32_t ActiveMaxNameLength(const App& app) {
  const ParameterTable* table = ActiveTable(app);
  // With -1, FormatListRow adds no fill blanks.
  return table ? table->maxNameLength : -1;
}

void EnableSetCommands(App& app) {
  const bool listed = !app.listRows.empty();
  SetCommandEnabled(app, Command::kExportSet, listed);
  SetCommandEnabled(app, Command::kImportSet, listed);
  SetCommandEnabled(app, Command::kCompareFile, listed);
  // Comparing with stock also needs the stock image, because StockValueAtRow gives nullopt without
  // it.
  SetCommandEnabled(app, Command::kCompareStock, listed && app.knownStockImage.has_value());
}

void ShowListRows(App& app, std::vector<ListRow> rows) {
  app.listRows = std::move(rows);
  app.lastSaveResult.clear();
  // The steps were taken on the rows listed before.
  ClearEditHistory(app);
  // Marks are set on every row before ApplyListFilter decides what the View shows.
  for (std::size_t row = 0; row < app.listRows.size(); ++row) {
    UpdateRowMarks(app, static_cast<int>(row));
  }
  const bool listed = !app.listRows.empty();
  // The filter is cleared only when the list is empty. A non-empty list keeps its find text and
  // "only changed" setting.
  if (!listed) ClearListFilter(app);
  SetCommandEnabled(app, Command::kFind, listed);
  SetCommandEnabled(app, Command::kOnlyChanged, listed);
  SetCommandEnabled(app, Command::kRefresh, listed);
  EnableSetCommands(app);
  // The new rows start with no selection.
  ApplyListFilter(app, {});
}

// Rows are compared with before by index, so this relies on before being in the same mode with the
// same row order. A row beyond before's rows is never marked.
int RelistAfterReread(App& app, const ParameterTable& before) {
  const ParameterTable* table = ActiveTable(app);
  if (!table) return 0;
  const SourceMode mode = app.sourceState.sourceMode;
  std::vector<ListRow> rows = ListRowsOf(*table, mode);
  std::vector<std::size_t> changed;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const ParameterEntry* was = EntryAtRow(before, mode, static_cast<int>(row));
    // The comparison uses the fresh value, before pending edits are laid over it. A row with a
    // pending edit can therefore still be marked changed in the source.
    if (was && was->value != rows[row].entry.value) changed.push_back(row);
  }
  for (std::size_t row : changed) rows[row].changedInSource = true;
  // The rows and their marks are all set before the View shows them once.
  app.listRows = std::move(rows);
  const std::int32_t maxNameLength = table->maxNameLength;
  // Each pending edit goes to the first row with its location, and that row's text is rebuilt with
  // the active table's padding.
  for (const ParameterEntry& edit : app.pendingEdits) {
    for (ListRow& listRow : app.listRows) {
      if (listRow.entry.location != edit.location) continue;
      listRow.entry.value = edit.value;
      listRow.text = FormatListRow(listRow.entry, maxNameLength);
      break;
    }
  }
  // Marks are recomputed after the overlay, so differsFromStock compares the value the row now
  // shows.
  for (std::size_t row = 0; row < app.listRows.size(); ++row) UpdateRowMarks(app, static_cast<int>(row));
  EnableSetCommands(app);
  // The previous selection is passed on to the filter.
  ApplyListFilter(app, app.selectedListRows);
  return static_cast<int>(changed.size());
}

std::optional<std::int32_t> StockValueAtRow(const App& app, int row) {
  if (!app.knownStockImage) return std::nullopt;
  const ParameterEntry& entry = app.listRows[static_cast<std::size_t>(row)].entry;
  std::int64_t offset = entry.location;
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    // Game addresses are 32-bit and wrap; the offset is what lies between
    // the file image's address and the row's.
    offset = static_cast<std::uint32_t>(entry.location) -
             static_cast<std::uint32_t>(app.gameTarget.layouts.front().fileBaseAddress);
  }
  const std::string& image = *app.knownStockImage;
  // A whole 4-byte word must fit. With a 16-byte image, offset 12 is read and offset 13 gives
  // nullopt. A negative offset can only come from a file-mode location.
  if (offset < 0 || offset + 4 > static_cast<std::int64_t>(image.size())) return std::nullopt;
  return Int32FromLittleEndian(reinterpret_cast<const unsigned char*>(image.data()) + offset);
}

bool UpdateRowMarks(App& app, int row) {
  ListRow& listRow = app.listRows[static_cast<std::size_t>(row)];
  const std::optional<std::int32_t> stock = StockValueAtRow(app, row);
  // Pending is matched by location only. differsFromStock stays false when no stock value is
  // known.
  const bool pending = FindPendingEdit(app.pendingEdits, listRow.entry) != 0;
  const bool differs = stock && *stock != listRow.entry.value;
  // The result lets RefreshListMarks redraw only the rows whose marks changed.
  const bool changed = pending != listRow.pending || differs != listRow.differsFromStock;
  listRow.pending = pending;
  listRow.differsFromStock = differs;
  return changed;
}

void RefreshListMarks(App& app) {
  for (std::size_t row = 0; row < app.listRows.size(); ++row) {
    if (!UpdateRowMarks(app, static_cast<int>(row))) continue;
    const int shown = ShownRowOf(app, static_cast<int>(row));
    // A row the filter hides has a negative shown index and is not sent to the View.
    if (shown >= 0) app.view.UpdateRow(shown, app.listRows[row]);
  }
}

ParameterEntry ParseListRow(const App& app, int row, bool takeLocation) {
  const ListRow& listRow = app.listRows[static_cast<std::size_t>(row)];
  const std::string& rowText = listRow.text;
  ParameterEntry entry;
  // The name ends at the first blank, so a name that contains a blank comes back cut short.
  entry.name = rowText.substr(0, rowText.find(' '));
  const std::string trimmed = TrimBlanks(rowText);
  const std::size_t lastBlank = trimmed.rfind(' ');
  // Example: "LP1     -12      " trims to "LP1     -12", and the piece after the last blank is
  // "-12". A trimmed text with no blank is parsed whole.
  entry.value = DecimalTextToInt(lastBlank == std::string::npos ? trimmed
                                                                : trimmed.substr(lastBlank + 1));
  entry.location = takeLocation ? listRow.entry.location : 0;
  return entry;
}

void RewriteListRow(App& app, int row, const ParameterEntry& entry, std::int32_t maxNameLength) {
  ListRow& listRow = app.listRows[static_cast<std::size_t>(row)];
  // Only the name and value are replaced, and the row's location stays.
  listRow.changedInSource = false;
  listRow.text = FormatListRow(entry, maxNameLength);
  listRow.entry.name = entry.name;
  listRow.entry.value = entry.value;
  // Marks are computed after the value is replaced, so the stock comparison sees the new value.
  UpdateRowMarks(app, row);
  const int shown = ShownRowOf(app, row);
  if (shown >= 0) app.view.UpdateRow(shown, listRow);
}

std::string HoverComment(const App& app, int row) {
  const ParameterTable* table = ActiveTable(app);
  if (!table) return std::string();
  // The comment comes from the active table through EntryAtRow, not from listRows.
  const ParameterEntry* entry = EntryAtRow(*table, app.sourceState.sourceMode, row);
  return entry ? entry->comment : std::string();
}

std::string HoverCaption(const App& app, int row) {
  std::string caption = HoverComment(app, row);
  // StockValueAtRow requires a valid row, so out-of-range rows stop here with only the comment.
  if (row < 0 || static_cast<std::size_t>(row) >= app.listRows.size()) return caption;
  if (!app.listRows[static_cast<std::size_t>(row)].differsFromStock) return caption;
  if (const std::optional<std::int32_t> stock = StockValueAtRow(app, row)) {
    caption += FormatText(TextId::kHoverStockValue, {FormatDecimal(*stock)});
  }
  return caption;
}

void OnHoverTick(App& app, const std::vector<int>& selectedRows, bool mouseOverList) {
  // The label shows only for exactly one selected row; no selection or several selected rows hide
  // it.
  if (mouseOverList && selectedRows.size() == 1) {
    app.view.ShowHoverLabel(HoverCaption(app, selectedRows[0]));
  } else {
    app.view.HideHoverLabel();
  }
}

}  // namespace tarnwick
