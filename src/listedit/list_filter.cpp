/*
 * Decides which of the list's rows the View shows. ListRowPassesFilter combines the "只看修改" flag
 * with the find text. ApplyListFilter rebuilds listFilter.shownRows as ascending list-row numbers
 * and gives the View copies of those rows. ShownRowOf and ListRowsOfShown translate between list
 * and shown numbers and rely on that order. Every command that changes the find text or the flag
 * ends by reapplying the filter, except ClearListFilter.
 */
#include "listedit/list_filter.hpp"

#include <algorithm>

#include "listedit/list_rows.hpp"
#include "shell/gbk_convert.hpp"

namespace tarnwick {
namespace {

// `text` (UTF-8) with ASCII letters lowered. In UTF-8 a byte below 0x80 is
// always a character of its own, so no other character is touched.
std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// `text` without ASCII spaces and tabs at both ends.
std::string_view TrimAsciiBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  // For "  ab\t", first is 2 and last is 3, so the result is substr(2, 2), "ab".
  return text.substr(first, last - first + 1);
}

// The forms of a catalogue key a user may type: as written, without its
// brackets, and its number alone.
std::vector<std::string> KeyForms(std::string_view key) {
  std::vector<std::string> forms{std::string(key)};
  std::string bare;
  std::string number;
  for (char c : key) {
    if (c == '[' || c == ']') continue;
    bare.push_back(c);
    if (c >= '0' && c <= '9') number.push_back(c);
  }
  // For "LP[12]" the forms are "LP[12]", "LP12" and "12"; for "LP3" the bracketless form equals
  // the key and is not added twice, giving "LP3" and "3".
  if (bare != key) forms.push_back(bare);
  if (!number.empty()) forms.push_back(number);
  return forms;
}

// Only `text` is lowered here, so `folded` must already be lowered, as `wanted` is.
bool Contains(std::string_view text, std::string_view folded) {
  return FoldAsciiCase(text).find(folded) != std::string::npos;
}

}  // namespace

bool EntryMatchesFindText(const ParameterEntry& entry, std::string_view key,
                          std::string_view findText) {
  const std::string wanted = FoldAsciiCase(TrimAsciiBlanks(findText));
  // A find text of only blanks trims to empty and so matches every entry.
  if (wanted.empty()) return true;
  // UTF-8 is self-synchronising: a whole character of `wanted` is only ever
  // found where a character starts, which GBK bytes could not promise (a
  // trail byte may be an ASCII letter).
  if (Contains(GbkToUtf8Lossy(entry.name), wanted)) return true;
  if (Contains(GbkToUtf8Lossy(entry.comment), wanted)) return true;
  for (const std::string& form : KeyForms(key)) {
    if (Contains(form, wanted)) return true;
  }
  return false;
}

bool ListRowMatchesFindText(const App& app, int row, std::string_view findText) {
  const ParameterTable* table = ActiveTable(app);
  const std::string key =
      table ? CatalogueKeyAtRow(*table, app.sourceState.sourceMode, row) : std::string();
  return EntryMatchesFindText(app.listRows[static_cast<std::size_t>(row)].entry, key, findText);
}

bool ListRowPassesFilter(const App& app, int row) {
  const ListRow& listRow = app.listRows[static_cast<std::size_t>(row)];
  // With "只看修改" on, a row that is neither pending nor different from stock is hidden whatever the
  // find text; otherwise the find text decides.
  if (app.listFilter.onlyChanged && !listRow.pending && !listRow.differsFromStock) return false;
  return ListRowMatchesFindText(app, row, app.listFilter.findText);
}

int ShownRowOf(const App& app, int listRow) {
  const std::vector<int>& shown = app.listFilter.shownRows;
  // The binary search holds because ApplyListFilter pushes rows in ascending order: with shown {2,
  // 5, 9}, list row 5 is shown row 1 and list row 6 gives -1.
  const auto found = std::lower_bound(shown.begin(), shown.end(), listRow);
  if (found == shown.end() || *found != listRow) return -1;
  return static_cast<int>(found - shown.begin());
}

std::vector<int> ListRowsOfShown(const App& app, const std::vector<int>& shownRows) {
  const std::vector<int>& shown = app.listFilter.shownRows;
  std::vector<int> rows;
  rows.reserve(shownRows.size());
  for (int row : shownRows) {
    const bool exists = row >= 0 && static_cast<std::size_t>(row) < shown.size();
    rows.push_back(exists ? shown[static_cast<std::size_t>(row)] : -1);
  }
  return rows;
}

void ApplyListFilter(App& app, const std::vector<int>& selectedListRows) {
  std::vector<int>& shown = app.listFilter.shownRows;
  shown.clear();
  std::vector<ListRow> rows;
  for (std::size_t row = 0; row < app.listRows.size(); ++row) {
    if (!ListRowPassesFilter(app, static_cast<int>(row))) continue;
    shown.push_back(static_cast<int>(row));
    rows.push_back(app.listRows[row]);
  }
  app.view.SetRows(rows);
  std::vector<int> selected;
  for (int row : selectedListRows) {
    // Selected list rows are mapped to shown rows and the hidden ones are dropped; sorting and
    // removing duplicates leaves an ascending selection. That selection is turned back into list
    // rows, so app.selectedListRows keeps only rows still visible.
    const int at = ShownRowOf(app, row);
    if (at >= 0) selected.push_back(at);
  }
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  app.selectedListRows = ListRowsOfShown(app, selected);
  // The View is told of a selection only when one is left.
  if (!selected.empty()) app.view.SelectRows(selected);
}

void ClearListFilter(App& app) {
  app.listFilter.findText.clear();
  app.view.HideFindBox();
  // The check mark is rendered only when the flag actually changes.
  if (app.listFilter.onlyChanged) {
    app.listFilter.onlyChanged = false;
    app.view.RenderOnlyChangedChecked(false);
  }
}

Outcome ShowFind(App& app) {
  if (app.listRows.empty()) return Outcome::Refused();
  app.view.ShowFindBox();
  return Outcome::Done();
}

void SetFindText(App& app, std::string findText, const std::vector<int>& selectedListRows) {
  // An unchanged text returns early and does not rebuild the rows.
  if (findText == app.listFilter.findText) return;
  app.listFilter.findText = std::move(findText);
  ApplyListFilter(app, selectedListRows);
}

void CloseFind(App& app, const std::vector<int>& selectedListRows) {
  app.listFilter.findText.clear();
  // Unlike SetFindText, this rebuilds the rows even when the text was already empty.
  app.view.HideFindBox();
  ApplyListFilter(app, selectedListRows);
}

Outcome ToggleOnlyChanged(App& app, const std::vector<int>& selectedListRows) {
  // Without rows the flag is left as it was and nothing is rendered.
  if (app.listRows.empty()) return Outcome::Refused();
  app.listFilter.onlyChanged = !app.listFilter.onlyChanged;
  app.view.RenderOnlyChangedChecked(app.listFilter.onlyChanged);
  ApplyListFilter(app, selectedListRows);
  return Outcome::Done();
}

}  // namespace tarnwick
